/*
 * Judges whether an address belongs to the local network by first reducing an IPv4-mapped IPv6
 * address to plain IPv4 and then matching it against a fixed table of subnets.
 */
#include "lan/LanPeers.h"

#include <array>
#include <utility>

namespace orvella {

QHostAddress LanPeers::unmapped(const QHostAddress &address)
{
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    for (int index = 0; index < 10; ++index) {
        if (bytes[index] != 0)
            return address;
    }
    if (bytes[10] != 0xFF || bytes[11] != 0xFF)
        return address;
    return QHostAddress((quint32(bytes[12]) << 24) | (quint32(bytes[13]) << 16) | (quint32(bytes[14]) << 8)
                        | quint32(bytes[15]));
}

bool LanPeers::isLocalNetworkPeer(const QHostAddress &address)
{
    static const std::array<std::pair<QHostAddress, int>, 8> localNetworks = {{
        {QHostAddress(QStringLiteral("127.0.0.0")), 8},
        {QHostAddress(QStringLiteral("10.0.0.0")), 8},
        {QHostAddress(QStringLiteral("172.16.0.0")), 12},
        {QHostAddress(QStringLiteral("192.168.0.0")), 16},
        {QHostAddress(QStringLiteral("169.254.0.0")), 16},
        {QHostAddress(QStringLiteral("::1")), 128},
        {QHostAddress(QStringLiteral("fc00::")), 7},
        {QHostAddress(QStringLiteral("fe80::")), 10},
    }};
    const QHostAddress peer = unmapped(address);
    for (const auto &[network, length] : localNetworks) {
        if (peer.isInSubnet(network, length))
            return true;
    }
    return false;
}

} // namespace orvella
