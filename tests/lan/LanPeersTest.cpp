/*
 * Checks which peer addresses count as local and that an IPv4-mapped IPv6 address reduces to plain
 * IPv4, using address literals alone, so no network is touched.
 */
#include "lan/LanPeers.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(LanPeersTest, AcceptsOnlyLoopbackPrivateAndLinkLocalPeers)
{
    const struct
    {
        const char *address;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},
        {"::1", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.0.9", true},
        {"192.168.1.2", true},
        {"169.254.3.4", true},
        {"fd12::1", true},
        {"fe80::1", true},
        {"::ffff:192.168.1.2", true},
        {"172.32.0.1", false},
        {"100.64.0.1", false},
        {"8.8.8.8", false},
        {"2001:db8::1", false},
        {"::ffff:8.8.8.8", false},
        {"::", false},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.address);
        const QHostAddress address(QString::fromLatin1(each.address));
        // A mistyped literal would parse to a null address and could pass for a refused one.
        ASSERT_FALSE(address.isNull());
        EXPECT_EQ(LanPeers::isLocalNetworkPeer(address), each.local);
    }
}

TEST(LanPeersTest, AnIPv4MappedAddressBecomesItsIPv4Address)
{
    EXPECT_EQ(LanPeers::unmapped(QHostAddress(QStringLiteral("::ffff:192.168.1.2"))),
              QHostAddress(QStringLiteral("192.168.1.2")));
    EXPECT_EQ(LanPeers::unmapped(QHostAddress(QStringLiteral("fd12::1"))), QHostAddress(QStringLiteral("fd12::1")));
    EXPECT_EQ(LanPeers::unmapped(QHostAddress(QStringLiteral("10.0.0.1"))), QHostAddress(QStringLiteral("10.0.0.1")));
}

} // namespace
} // namespace orvella
