#pragma once

#include "base/settings/PhotographerAccount.h"
#include "labupload/UploadOrder.h"

#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/InternetProbes.h"

#include <QByteArray>
#include <QString>

#include <chrono>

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

// A lab upload as a test runs one, while it lives: the maker's site served as above, a short pause
// between reconnections with time-outs a busy machine does not reach, and the photographer "ph-5"
// logged in.
class LabUploadSession
{
public:
    LabUploadSession(FakeWebServer &maker, const FakeLabUploadServer &lab)
    {
        serveLabUpload(maker, lab);
        UploadOrder::setTimeouts({std::chrono::milliseconds(30000),
                                  std::chrono::milliseconds(30000),
                                  std::chrono::milliseconds(30000),
                                  std::chrono::milliseconds(100)});
        PhotographerAccount::setPhotographerID(QStringLiteral("ph-5"));
    }
    ~LabUploadSession()
    {
        PhotographerAccount::setPhotographerID(QString(""));
        UploadOrder::setTimeouts({});
    }
    LabUploadSession(const LabUploadSession &) = delete;
    LabUploadSession &operator=(const LabUploadSession &) = delete;
};

} // namespace orvella::test
