// The machine's network adapters, as Linux lists them under /sys/class/net.
//
// Thread: any; reads files only.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The hardware address (six bytes) of the first network adapter, by
// interface index, that is not loopback, is Ethernet-like (Ethernet, Wi-Fi)
// and has a non-zero address; empty when there is none. Reads the interfaces
// under `netRoot` (the system's by default; tests name another).
QByteArray firstAdapterAddress(const QString &netRoot = QStringLiteral("/sys/class/net"));

} // namespace platform
