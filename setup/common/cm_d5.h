#pragma once
// MD5 digest (RFC 1321) of the setup programs, one object per digest.
//
//   Cm_d5 md5;
//   md5.Update(bytes, length);   // as often as needed
//   md5.Finish();                // appends 32 upper-case hex digits to m_hex
//
// The byte count is 32 bits wide: one digest covers less than 4 GiB, plenty
// for the short texts the setup programs sign.

#include <QString>
#include <QtGlobal>

class Cm_d5
{
public:
    Cm_d5();
    virtual ~Cm_d5() = default;

    // Adds `length` bytes to the digest.
    void Update(const void *bytes, quint32 length);
    // Runs the compression function over m_buffer into m_state.
    void Transform();
    // Pads, compresses the last block(s) and appends the digest to m_hex.
    void Finish();

    QString m_hex; // the digest as 32 upper-case hexadecimal digits, after Finish

private:
    quint8 m_buffer[64];      // the block being filled
    quint32 m_bufferedCount;  // bytes waiting in m_buffer (0..63 between calls)
    quint32 m_totalCount;     // all bytes given to Update so far
    quint32 m_state[4];       // chaining values A, B, C, D
};
