#pragma once

#include "support/EventWait.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/LabUploadServing.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include "labupload/UploadOrder.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace orvella::test {

// A test of an upload to the loopback lab upload server: the maker's site served as serveLabUpload
// does, the upload's time-outs patient, a fresh scripted user and a test lab.
class LabUploadTest : public TempHomeTest
{
protected:
    static inline const QString kLabIpPath = QStringLiteral("/orvella/utils/get_lab_ip.php");
    static inline const QString kStatsPath = QStringLiteral("/phov_stats_api.php");

    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(m_web.isListening()) << m_web.errorString().toStdString();
        ASSERT_TRUE(m_server.isListening());
        serveLabUpload(m_web, m_server);
        UploadOrder::setTimeouts(patientUploadTimeouts());
        m_user = ScriptedUser::install();
    }

    void TearDown() override
    {
        UploadOrder::setTimeouts({});
        TempHomeTest::TearDown();
    }

    // The titles of the messages shown, once at least that many have come.
    QStringList shownTitles(int atLeast = 0) const
    {
        EXPECT_TRUE(waitUntil([&] { return int(m_user->shownCount()) >= atLeast; }));
        QStringList titles;
        for (const ScriptedUser::Shown &shown : m_user->shown())
            titles.append(shown.message.title);
        return titles;
    }

    // The statistics requests by function, with their parameters.
    QList<QPair<QString, QString>> statsCalls() const
    {
        QList<QPair<QString, QString>> calls;
        for (const FakeWebServer::Request &request : m_web.requests(kStatsPath))
            calls.append({request.queryValue(QStringLiteral("function")),
                          request.queryValue(QStringLiteral("parameters"))});
        return calls;
    }

    FakeWebServer m_web;
    FakeLabUploadServer m_server;
    std::shared_ptr<OrvelLab> m_lab = makeTestLab();
    std::shared_ptr<ScriptedUser> m_user;
};

} // namespace orvella::test
