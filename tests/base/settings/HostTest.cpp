#include "base/settings/Host.h"

#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/DataHome.h"

#include "support/TempHomeTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orvella {
namespace {

class HostTest : public test::TempHomeTest
{
};

TEST_F(HostTest, HostsAreEqualByNameAndFolderAndSortByNameThenFolder)
{
    const struct
    {
        const char *name;
        Host a;
        Host b;
        bool equal;
        bool less;
    } cases[] = {
        {"same name and folder",
         RemoteHost("studio", "Share/A"),
         RemoteHost("studio", "Share/A"),
         true,
         false},
        {"same name, other folder",
         RemoteHost("studio", "Share/A"),
         RemoteHost("studio", "Share/B"),
         false,
         true},
        {"the name decides first",
         RemoteHost("b-studio", "Share/A"),
         RemoteHost("c-studio", "Share/0"),
         false,
         true},
        {"names compare by character", RemoteHost("Studio", "x"), RemoteHost("studio", "x"), false, true},
        {"a local and a remote record of the same computer",
         LocalHost("Local Computer"),
         RemoteHost("Local Computer", DataHome::ORVELLA_HOME_DIRECTORY()),
         true,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.b < c.a, !c.equal && !c.less);
    }

    std::vector<Host> hosts{RemoteHost("b", "2"), RemoteHost("a", "9"), RemoteHost("b", "1")};
    std::sort(hosts.begin(), hosts.end());
    EXPECT_EQ(hosts, (std::vector<Host>{RemoteHost("a", "9"), RemoteHost("b", "1"), RemoteHost("b", "2")}));
}

TEST_F(HostTest, TheTextFormNamesTheComputerAndForARemoteOneItsFolder)
{
    const struct
    {
        Host host;
        const char *expected;
    } cases[] = {
        {LocalHost("Local Computer"), "Local Computer"},
        {RemoteHost("studio-pc", "Shared/Orvella"), "studio-pc: Orvella"},
        {RemoteHost("studio-pc", "Shared/Orvella/"), "studio-pc: Orvella"},
        {RemoteHost("studio-pc", "Orvella"), "studio-pc: Orvella"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.host.toString(), c.expected);
    }
    // A copy held as a plain host keeps its form.
    const Host copy = RemoteHost("studio-pc", "Shared/Orvella");
    EXPECT_EQ(copy.toString(), "studio-pc: Orvella");
    EXPECT_EQ(LocalHost("Here").getHostFolder(), pathInHome("Orvella"));
}

} // namespace
} // namespace orvella
