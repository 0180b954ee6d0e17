/*
 * Shoots one dialog class in three modes, each through shootMode(), which registers a watch on the
 * window title and then constructs the dialog. The mode's script fills the dialog from inside the
 * watch, which then saves the picture and closes the window. The billing mode also needs order
 * details placed in the fake store first.
 */
#include "ScreenshotsCardData.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/FakeStorefront.h"
#include "support/UiDriver.h"

#include "account/ui/AsymmetricEncryptionGUIDialog.h"
#include "browser/Browser.h"
#include "shell/ImageMain.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace orvella::screenshots {

ScreenshotsCardData::ScreenshotsCardData(ScreenshotRun &run, ImageMain *window, test::FakeStorefront &store)
    : m_run(run)
    , m_window(window)
    , m_store(store)
{}

QStringList ScreenshotsCardData::windowNames()
{
    return {QStringLiteral("card-data-setup"),
            QStringLiteral("card-data-password"),
            QStringLiteral("card-data-billing")};
}

void ScreenshotsCardData::shootMode(const QString &name,
                                    const char *mode,
                                    const QString &title,
                                    const QString &record,
                                    const std::function<void(QWidget *)> &fill)
{
    m_run.begin(name);
    Browser *page = m_window->getWebAlbumManager()->getBrowser();
    if (!page) {
        m_run.fail(name, QStringLiteral("the Storefront tab shows no service page"));
        return;
    }
    // Set by the watch and read once the constructor is back, so the constructor has to return
    // only after the dialog was shown and closed. It stays false both when no window appeared and
    // when save() reported failure.
    bool shot = false;
    // The watch must exist before the dialog is constructed and must outlive the constructor,
    // because the picture is taken while that call is still running.
    const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(title, [&](QWidget *dialog) {
        fill(dialog);
        QCoreApplication::processEvents();
        shot = m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {dialog}));
        m_run.collectFaults(name);
        dialog->close();
    });
    const AsymmetricEncryptionGUIDialog dialog(
        m_window, QString::fromLatin1(mode), QStringLiteral("1001"), record, &page->getKit());
    if (!shot)
        m_run.fail(name, QStringLiteral("the dialog did not show"));
}

void ScreenshotsCardData::shoot()
{
    // Types into the first line edit found; a dialog without one is left as it is and still gets
    // its picture.
    const auto typePassword = [](QWidget *dialog) {
        if (QLineEdit *field = dialog->findChild<QLineEdit *>())
            test::typeInto(field, QStringLiteral("secret"));
    };
    shootMode(QStringLiteral("card-data-setup"),
              AsymmetricEncryptionGUIDialog::CREATE_KEY,
              QStringLiteral("Customer Credit Card Setup"),
              QString(),
              [&](QWidget *dialog) {
                  test::click(test::findByToolTip(dialog, QStringLiteral("I Understand")));
                  // The password field may not exist until the press on "I Understand" has been
                  // handled, so the script waits for it before typing.
                  test::waitUntil([dialog] { return dialog->findChild<QLineEdit *>() != nullptr; });
                  typePassword(dialog);
              });
    shootMode(QStringLiteral("card-data-password"),
              AsymmetricEncryptionGUIDialog::ASK_FOR_PASSWORD,
              QStringLiteral("Enter Password"),
              QString(),
              typePassword);

    // The order details have to be in the fake before the billing dialog opens. The record passed
    // below holds four fields joined by "|*|".
    m_store.setOrderShippingBillingInfo(test::FakeStorefront::orderShippingBillingLines({}));
    shootMode(QStringLiteral("card-data-billing"),
              AsymmetricEncryptionGUIDialog::DISPLAY_BILLING_INFO,
              QStringLiteral("Billing Information"),
              QStringLiteral("4111111111111111|*|12/2027|*|Visa|*|123"),
              [](QWidget *) {});
}

} // namespace orvella::screenshots
