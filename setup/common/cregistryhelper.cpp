#include "setup/common/cregistryhelper.h"

#include "platform/registrystore.h"

using platform::RegistryStore;
using platform::RegistryType;
using platform::RegistryValue;

namespace {
QString machineKey(const QString &path)
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\") + path;
}
} // namespace

CRegistryHelper::CRegistryHelper(int stringBufferChars) : m_bufferChars(stringBufferChars)
{
}

bool CRegistryHelper::Open(const QString &path)
{
    const QString key = machineKey(path);
    m_key = RegistryStore().keyExists(key) ? key : QString();
    return !m_key.isEmpty();
}

bool CRegistryHelper::Create(const QString &path)
{
    const QString key = machineKey(path);
    m_key = RegistryStore().createKey(key) ? key : QString();
    return !m_key.isEmpty();
}

bool CRegistryHelper::SetValue(const QString &name, const RegistryValue &value)
{
    return !m_key.isEmpty() && RegistryStore().setValue(m_key, name, value);
}

void CRegistryHelper::SetStringValue(const QString &name, const QString &text)
{
    if (!text.isNull())
        SetValue(name, RegistryValue::fromString(text));
}

bool CRegistryHelper::QueryStringValue(const QString &name, QString &out) const
{
    if (m_key.isEmpty())
        return false;
    const auto value = RegistryStore().value(m_key, name);
    if (!value || (value->type != RegistryType::String && value->type != RegistryType::ExpandString))
        return false;
    const QByteArray &data = value->data;
    if (data.size() > m_bufferChars * 2)
        return false; // does not fit the buffer
    if (data.isEmpty()) {
        out.clear();
        return true;
    }
    if (data.size() % 2 != 0 || data.at(data.size() - 1) != 0 || data.at(data.size() - 2) != 0)
        return false; // not terminated
    QString text;
    for (int i = 0; i + 1 < data.size(); i += 2) {
        const ushort unit = ushort(uchar(data.at(i))) | ushort(uchar(data.at(i + 1))) << 8; // UTF-16LE
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    out = text;
    return true;
}

bool CRegistryHelper::WriteString(const QString &path, const QString &name, const QString &text)
{
    if (!Create(path))
        return false;
    return text.isNull() || SetValue(name, RegistryValue::fromString(text));
}

bool CRegistryHelper::WriteDword(const QString &path, const QString &name, quint32 value)
{
    return Create(path) && SetValue(name, RegistryValue::fromDword(value));
}

bool CRegistryHelper::ReadString(const QString &path, const QString &name, QString &out)
{
    return Open(path) && QueryStringValue(name, out);
}

bool CRegistryHelper::ReadDword(const QString &path, const QString &name, quint32 &out)
{
    if (!Open(path))
        return false;
    const auto value = RegistryStore().value(m_key, name);
    if (!value || value->type != RegistryType::Dword)
        return false;
    const auto number = value->dword();
    if (!number)
        return false;
    out = *number;
    return true;
}
