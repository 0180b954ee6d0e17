/*
 * Checks when the current photographer counts as a partner: the id must equal one whole entry of
 * the account list. Id and list are set through static calls and outlast a test, so the fixture
 * empties both afterwards.
 */
#include "base/settings/PhotographerAccount.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

class PhotographerAccountTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        PhotographerAccount::setPhotographerID(QString(""));
        PhotographerAccount::setBrantlowAccountIDs({});
    }
};

TEST_F(PhotographerAccountTest, MatchesOnlyAWholeListedId)
{
    // The repeated 512 shows that duplicates in the list do no harm.
    PhotographerAccount::setBrantlowAccountIDs({"512", "1034", "512", "877"});
    const struct
    {
        QString id;
        bool partner;
    } cases[] = {
        {"512", true}, // listed twice, still one match
        {"1034", true},
        {"103", false}, // a prefix of a listed id
        {"10345", false},
        {"", false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        PhotographerAccount::setPhotographerID(c.id);
        EXPECT_EQ(PhotographerAccount::isBrantlowPhotographer(), c.partner);
    }
}

TEST_F(PhotographerAccountTest, NobodyLoggedInIsAnEmptyIdAndNoPartner)
{
    // A null id must come back as empty but not null.
    PhotographerAccount::setPhotographerID(QString());
    EXPECT_FALSE(PhotographerAccount::getPhotographerID().isNull());
    EXPECT_TRUE(PhotographerAccount::getPhotographerID().isEmpty());
    // An empty entry equals the empty id as text, yet must not turn nobody into a partner.
    PhotographerAccount::setBrantlowAccountIDs({""});
    EXPECT_FALSE(PhotographerAccount::isBrantlowPhotographer());
}

} // namespace
} // namespace orvella
