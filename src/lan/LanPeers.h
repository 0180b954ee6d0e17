#pragma once

#include <QHostAddress>

namespace orvella {

// Which computers count as the studio's own network: the file server answers only them.
// Stateless and safe on any thread.
class LanPeers
{
public:
    LanPeers() = delete;

    // An IPv4 address that arrived in its IPv6 form (::ffff:a.b.c.d) as that IPv4 address; any
    // other address as it is.
    static QHostAddress unmapped(const QHostAddress &address);
    // Loopback, the private ranges 10/8, 172.16/12 and 192.168/16, link-local 169.254/16, and in
    // IPv6 unique-local fc00::/7 and link-local fe80::/10; an IPv4-mapped address is judged as
    // its IPv4 address.
    static bool isLocalNetworkPeer(const QHostAddress &address);
};

} // namespace orvella
