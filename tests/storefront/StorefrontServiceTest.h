#pragma once

#include "support/FakeWebServer.h"
#include "support/MemoryCredentialStore.h"
#include "support/StorefrontReplies.h"
#include "support/TempHomeTest.h"

#include "base/settings/PhotographerAccount.h"
#include "storefront/StorefrontCall.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"

#include <QStringList>

#include <memory>

namespace orvella::test {

// The storefront request layer against the loopback fake of the maker's service, with fresh
// storefront settings, no account id and a credential store of the test's own.
class StorefrontServiceTest : public TempHomeTest
{
protected:
    static inline const QString kAlbumReview = QStringLiteral("/album_review_api.php");
    static inline const QString kEvents = QStringLiteral("/phov_api.php");
    static inline const QString kStorefront = QStringLiteral("/storefront_api.php");
    static inline const QString kDigest = QStringLiteral("5f4dcc3b5aa765d61d8327deb882cf99");

    // Out of line, so that the storefront's tests do not recompile with every new setting.
    void SetUp() override;

    void TearDown() override
    {
        StorefrontCall::setShortReplyTimeoutsForTests(std::nullopt);
        PhotographerAccount::setPhotographerID(QString(""));
        TempHomeTest::TearDown();
    }

    void answer(const QString &path, const char *function, const QStringList &lines)
    {
        server.setFunctionReply(path, QString::fromLatin1(function), StorefrontReplies::body(lines));
    }

    // The query of the only request so far; fails the test when there is not exactly one.
    QByteArray onlyQuery() const
    {
        const QList<FakeWebServer::Request> received = server.requests();
        EXPECT_EQ(received.size(), 1);
        return received.isEmpty() ? QByteArray() : received.constLast().query;
    }

    FakeWebServer server;
    std::shared_ptr<MemoryCredentialStore> credentials;
};

} // namespace orvella::test
