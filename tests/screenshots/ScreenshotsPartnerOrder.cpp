#include "ScreenshotsPartnerOrder.h"

#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/FakePartnerUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/InternetProbes.h"
#include "support/UiDriver.h"

#include "base/settings/PreferencesFile.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "editor/ImageEditor.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainLab.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace orvella::screenshots {

namespace {

// Serves both as the menu item's text and as the wizard's window title.
const QString kPartnerOrderWizard = QStringLiteral("Create Lab Order");
const QString kPartnerServicesTitle = QStringLiteral("Tarrow's Finishing Services");

} // namespace

ScreenshotsPartnerOrder::ScreenshotsPartnerOrder(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsPartnerOrder::windowNames()
{
    return {QStringLiteral("partner-services"),
            QStringLiteral("partner-login-incorrect"),
            QStringLiteral("partner-upload-complete")};
}

void ScreenshotsPartnerOrder::shoot()
{
    const QString name = QStringLiteral("partner-services");
    m_run.begin(name);
    ImageEditor *editor = ImageMain::getImageEditor();
    ImageProject *project = ImageMain::getProject();
    const std::shared_ptr<OrvelLab> lab = ImageMain::getLab();
    Order *order = project ? project->getCurrentOrder() : nullptr;
    const std::shared_ptr<ImageData> image = editor ? editor->getImageData() : nullptr;
    const std::shared_ptr<ImageSize> small = lab ? lab->getImageSizeFromZeroPrecisionName(QStringLiteral("4x6")) : nullptr;
    const std::shared_ptr<ImageSize> large = lab ? lab->getImageSizeFromZeroPrecisionName(QStringLiteral("5x7")) : nullptr;
    // The image check stands before the crop set because image is null when there is no editor, so
    // the editor is not used then.
    if (!m_window->lab().isPartnerLab() || !order || !image || !editor->getCurrentCropSet() || !small
        || !large) {
        // None of the three pictures can be taken without this setup, so each is reported as
        // failed. Nothing has been changed yet, so there is nothing to put back.
        for (const QString &shot : windowNames())
            m_run.fail(shot, QStringLiteral("no partner lab's project with an image on the Edit/Order tab"));
        return;
    }
    order->updateQty(image, editor->getCurrentCropSet(), small, 1);
    order->updateQty(image, editor->getCurrentCropSet(), large, 2);
    // Kept so that the demo name can be replaced by the user's own at the end.
    const QString studioName = StudioPreferences::getUserStudioName();
    StudioPreferences::setUserStudioName(QStringLiteral("Lee Portrait Studio"));
    // Switched on before the wizard opens and off again once it is closed.
    m_window->lab().setPartnerOrder(true);

    test::chooseMenuItem(m_window, {QStringLiteral("Project"), kPartnerOrderWizard});
    QWidget *wizard = test::waitForWindow(kPartnerOrderWizard, ScreenshotRun::WINDOW_DEADLINE_MS);
    if (!wizard) {
        for (const QString &shot : windowNames())
            m_run.fail(shot, QStringLiteral("Project > \"Create Lab Order\" opened no wizard"));
    } else if (!toPageTwo(wizard)) {
        for (const QString &shot : windowNames())
            m_run.fail(shot, QStringLiteral("\"Next >\" did not show page two"));
        test::clickButton(wizard, QStringLiteral("Cancel"));
    } else {
        // Has to run while the wizard is still on page two; the upload that follows finishes it.
        shootServices(wizard);
        shootLoginAndUpload(wizard);
    }
    // Looked up again by title, because after "Finish" the old pointer may no longer refer to a
    // living window.
    if (QWidget *open = test::findWindow(kPartnerOrderWizard))
        test::clickButton(open, QStringLiteral("Cancel"));
    m_window->lab().setPartnerOrder(false);
    StudioPreferences::setUserStudioName(studioName);
    // Quantity 0 takes back the 1 and 2 prints placed above, using the crop set the editor shows
    // now.
    order->updateQty(image, editor->getCurrentCropSet(), small, 0);
    order->updateQty(image, editor->getCurrentCropSet(), large, 0);
}

bool ScreenshotsPartnerOrder::toPageTwo(QWidget *wizard)
{
    // The demo lab asks for an order number, which is no setting to take back.
    if (auto *orderNumber = wizard->findChild<QLineEdit *>(QStringLiteral("Order ID")))
        test::typeInto(orderNumber, QStringLiteral("1042"));
    // Success is judged by a "Finish" button being found afterwards, not by the click itself.
    test::clickButton(wizard, QStringLiteral("Next >"));
    QCoreApplication::processEvents();
    return test::findButton(wizard, QStringLiteral("Finish")) != nullptr;
}

void ScreenshotsPartnerOrder::shootServices(QWidget *wizard)
{
    const QString name = QStringLiteral("partner-services");
    m_run.begin(name);
    // The dialog is modal: the button returns once it is closed again.
    bool shown = false;
    // Queued before the click below, so it runs inside the dialog's own event loop. Closing the
    // dialog here is what lets that click return; with the wizard as context, the timer does not
    // fire once the wizard is destroyed.
    QTimer::singleShot(0, wizard, [&] {
        QWidget *dialog = test::waitForWindow(kPartnerServicesTitle, ScreenshotRun::WINDOW_DEADLINE_MS);
        if (!dialog)
            return;
        shown = true;
        QCoreApplication::processEvents();
        m_run.save(name, dialog->grab());
        test::clickButton(dialog, QStringLiteral("Save & Close"));
    });
    test::clickButton(wizard, QStringLiteral("Add Order Services"));
    if (!shown)
        m_run.fail(name, QStringLiteral("\"Add Order Services\" opened no window \"") + kPartnerServicesTitle + QLatin1Char('"'));
}

void ScreenshotsPartnerOrder::shootLoginAndUpload(QWidget *wizard)
{
    const QString loginName = QStringLiteral("partner-login-incorrect");
    const QString completeName = QStringLiteral("partner-upload-complete");
    m_run.begin(loginName);
    test::FakeWebServer site;
    test::FakePartnerUploadServer partner;
    // Checked before any address is redirected, so leaving here needs no restoring.
    if (!site.isListening() || !partner.isListening()) {
        m_run.fail(loginName, QStringLiteral("the partner's stand-in servers did not start"));
        m_run.fail(completeName, QStringLiteral("the partner's stand-in servers did not start"));
        return;
    }
    site.serveMakerServices();
    site.setReply(QStringLiteral("/phov_stats_api.php"), QByteArray("reg-7\n"));
    site.setReply(QStringLiteral("/lab_api.php"), QByteArray("ok\n"));
    // The first password is refused.
    test::FakeWebServer::Reply refused;
    // The three login replies are used up in turn: the probe takes the first refusal, the first
    // prompt gets the second, and the second prompt is accepted.
    refused.body = QByteArray("Login Error\n");
    test::FakeWebServer::Reply accepted;
    accepted.body = QByteArray("Login Success\n");
    // The reachability probe of the login page takes a reply of its own.
    site.setFunctionReplies(QStringLiteral("/Support/Login.asp"), QString(), {refused, refused, accepted});
    site.setReply(QStringLiteral("/Support/OrvelliaGet.aspx"),
                  "UniqueID=U-9&Success=5150&Server=127.0.0.1:" + QByteArray::number(partner.port()) + "\n");
    site.setReply(QStringLiteral("/support/orvellacomplete.aspx"), QByteArray("OK\n"));
    site.setReply(QStringLiteral("/probe"), QByteArray("up"));
    // The order search, news, tech matters, because the addresses are put back by index at the
    // end.
    const QStringList probes = {ServiceAddresses::getInternetProbeSearchAddress(),
                                ServiceAddresses::getInternetProbeNewsAddress(),
                                ServiceAddresses::getInternetProbeTechAddress()};
    // Answers the connection check locally, so the shot does not depend on a real internet
    // connection.
    test::InternetProbes::pointAt(site.url(QStringLiteral("/probe")));
    const QString partnerAddress = ServiceAddresses::getPartnerLabAddress();
    // Remembered because the prompts below are filled with a demo account number.
    const QString accountNumber = StudioPreferences::getUserAccountNumber();
    ServiceAddresses::setPartnerLabAddress(site.url(QStringLiteral("")));

    // The prompt and the message wait in nested event loops, so they are answered from a timer.
    int prompts = 0;
    bool completed = false;
    // A QPointer turns null when the prompt is destroyed, so a second prompt created at the same
    // address is not mistaken for the answered one.
    QPointer<QWidget> answered;
    QStringList seen;
    QTimer answerer;
    answerer.setInterval(20);
    // The lambda works on the locals above by reference. The timer is declared after them and so
    // is destroyed first.
    QObject::connect(&answerer, &QTimer::timeout, &answerer, [&] {
        if (QWidget *done = test::findWindow(QStringLiteral("Upload Complete")); done && done->isVisible()) {
            // The message can still be visible at the next tick; the flag is set before saving and
            // clicking, so it is handled once.
            if (!completed) {
                completed = true;
                m_run.begin(completeName);
                m_run.save(completeName, done->grab());
                test::clickButton(done, QStringLiteral("OK"));
            }
            return;
        }
        QWidget *prompt = test::findWindow(QStringLiteral("Lab login"));
        if (!prompt || !prompt->isVisible() || prompt == answered) {
            // The other windows that wait for an answer, named should the upload not end.
            for (QWidget *other : QApplication::topLevelWidgets()) {
                // Collects each title once, for the failure message only; these windows are not
                // answered.
                if (other->isVisible() && other->isModal() && other != wizard && !other->windowTitle().isEmpty()
                    && !seen.contains(other->windowTitle()))
                    seen << other->windowTitle();
            }
            return;
        }
        // Noted before the click, so later ticks leave this prompt alone while it is still open.
        answered = prompt;
        ++prompts;
        // The first prompt is the ordinary one; only the second follows a refusal. It is saved
        // before anything is typed into it.
        if (prompts == 2)
            m_run.save(loginName, prompt->grab());
        // Only the field named "pwfield" gets the password; other visible fields receive the
        // account number.
        for (QLineEdit *field : prompt->findChildren<QLineEdit *>()) {
            if (field->isVisible())
                test::typeInto(field,
                               field->objectName() == QLatin1String("pwfield") ? QStringLiteral("secret")
                                                                               : QStringLiteral("778899"));
        }
        test::clickButton(prompt, QStringLiteral("Log in"));
    });
    answerer.start();
    test::clickButton(wizard, QStringLiteral("Finish"));
    // Covers an upload that goes on after the click on "Finish" has returned.
    const bool ended = test::waitUntil([&] { return completed; }, ScreenshotRun::WINDOW_DEADLINE_MS);
    answerer.stop();
    // Fewer than two prompts means the picture was not saved, since that happens at the second
    // one.
    if (prompts < 2)
        m_run.fail(loginName, QStringLiteral("the partner's refusal showed no second login prompt"));
    if (!ended)
        m_run.fail(completeName,
                   QStringLiteral("the partner upload did not end with \"Upload Complete\"; it showed: ")
                       + seen.join(QStringLiteral(", ")));
    ServiceAddresses::setInternetProbeSearchAddress(probes.at(0));
    ServiceAddresses::setInternetProbeNewsAddress(probes.at(1));
    ServiceAddresses::setInternetProbeTechAddress(probes.at(2));
    ServiceAddresses::setPartnerLabAddress(partnerAddress);
    StudioPreferences::setUserAccountNumber(accountNumber);
    // Comes last, so what is written out are the restored values and not the demo ones.
    PreferencesFile::saveSystemPreferences();
}

} // namespace orvella::screenshots
