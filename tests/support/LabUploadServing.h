#pragma once

#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/InternetProbes.h"

#include "base/settings/PhotographerAccount.h"
#include "labupload/UploadOrder.h"

#include <QByteArray>
#include <QString>

namespace orvella::test {

// The maker's site as an upload of a lab order meets it: the internet probe answered, no account
// password asked, the photographer's login accepted, the lab's upload server at the address lab
// listens on, and the statistics' upload registered as "reg-7".
inline void serveLabUpload(FakeWebServer &maker, const FakeLabUploadServer &lab)
{
    maker.serveMakerServices();
    maker.setReply(QStringLiteral("/"), QByteArray("maker"));
    maker.setReply(QStringLiteral("/probe"), QByteArray("up"));
    InternetProbes::pointAt(maker.url(QStringLiteral("/probe")));
    maker.setFunctionReply(QStringLiteral("/lab_api.php"), QStringLiteral("check_user_password_required"), "decline\n");
    maker.setFunctionReply(QStringLiteral("/lab_api.php"), QStringLiteral("photographer_login"), "accept\n");
    maker.setReply(QStringLiteral("/orvella/utils/get_lab_ip.php"), lab.addressLine().toUtf8() + "\n");
    maker.setReply(QStringLiteral("/phov_stats_api.php"), QByteArray("reg-7\n"));
}

// A portfolio upload's whole stage while it lives: the maker's site and the lab's upload server
// on loopback, served as above, the photographer "ph-5" logged in, and time-outs a busy machine
// does not reach with a short pause between reconnections. Its end lets a held reply go and puts
// the photographer and the time-outs back.
class LabUploadStage
{
public:
    LabUploadStage()
    {
        serveLabUpload(m_maker, m_lab);
        UploadOrder::setTimeouts({std::chrono::milliseconds(30000),
                                  std::chrono::milliseconds(30000),
                                  std::chrono::milliseconds(30000),
                                  std::chrono::milliseconds(100)});
        PhotographerAccount::setPhotographerID(QStringLiteral("ph-5"));
    }
    ~LabUploadStage()
    {
        m_lab.release();
        PhotographerAccount::setPhotographerID(QString(""));
        UploadOrder::setTimeouts({});
    }
    LabUploadStage(const LabUploadStage &) = delete;
    LabUploadStage &operator=(const LabUploadStage &) = delete;

    bool isListening() const { return m_maker.isListening() && m_lab.isListening(); }
    FakeWebServer &maker() { return m_maker; }
    FakeLabUploadServer &lab() { return m_lab; }

private:
    FakeWebServer m_maker;
    FakeLabUploadServer m_lab;
};

} // namespace orvella::test
