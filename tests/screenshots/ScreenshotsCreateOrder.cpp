/*
 * Walks through the order wizard with a temporary quantity and studio name, shooting both pages
 * and the windows that page two opens, then cancels. The progress windows and the login prompt are
 * built directly afterwards, with values filled in by hand. Order matters at the end: the wizard
 * is left first, and only then are the studio name and quantity put back. If the editor, order,
 * crop set or size is missing, the method returns before anything is changed.
 */
#include "ScreenshotsCreateOrder.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "base/settings/StudioPreferences.h"
#include "editor/ImageEditor.h"
#include "framework/PromptUserAccountInfo.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "labupload/ui/QtOrderBuildWindows.h"
#include "labupload/ui/UploadProgressDialog.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace orvella::screenshots {

ScreenshotsCreateOrder::ScreenshotsCreateOrder(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsCreateOrder::windowNames()
{
    return {QStringLiteral("create-lab-order"),
            QStringLiteral("create-lab-order-options"),
            QStringLiteral("finishing-services"),
            QStringLiteral("finishing-services-size"),
            QStringLiteral("drop-ship-information"),
            QStringLiteral("order-build-progress"),
            QStringLiteral("upload-progress"),
            QStringLiteral("lab-login")};
}

void ScreenshotsCreateOrder::shootProgressWindows()
{
    // The demo order builds and fails its upload in less time than a window takes to paint, so
    // both windows are shown here as the build and the upload fill them, half way through.
    const QString buildName = QStringLiteral("order-build-progress");
    m_run.begin(buildName);
    // The build is given 4 steps and stands at 2 below, so the bar is drawn half full. The
    // callback does nothing.
    std::unique_ptr<OrderBuildProgress> build = QtOrderBuildWindows().showProgress(m_window, 4, [] {});
    build->setTitle(QStringLiteral("Copying high-resolution images..."));
    build->setValue(2);
    build->setString(QStringLiteral("IMG_0042.jpg"));
    // The title is set by a queued call.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (QWidget *window = build->window())
        m_run.save(buildName, window->grab());
    else
        m_run.fail(buildName, QStringLiteral("the order build showed no progress window"));
    build->close();

    const QString uploadName = QStringLiteral("upload-progress");
    m_run.begin(uploadName);
    UploadProgressDialog upload(m_window, [] {});
    upload.setTitle(QStringLiteral("Total upload size: 2.34MB"));
    // 2400 divided by 1024 is about 2.34, which agrees with the size in the title; 1000 of 2400
    // fills about 42 percent of the bar.
    upload.setMaximum(2400);
    upload.setValue(1000);
    upload.setString(QStringLiteral("1.02MB Sent"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (QWidget *window = upload.window())
        m_run.save(uploadName, window->grab());
    else
        m_run.fail(uploadName, QStringLiteral("the upload showed no progress dialog"));
    upload.close();

    // The demo lab takes orders without a login: its prompt is shown here as the build shows it
    // for a lab that asks for one.
    const QString loginName = QStringLiteral("lab-login");
    m_run.begin(loginName);
    PromptUserAccountInfo prompt(QString(), QString(), m_window, ImageMain::getLab(), false, true, false);
    // The dialog is built and shown without a modal loop, so this method keeps control and can
    // grab it. The "cancel" action is then called directly instead of pressing a button.
    QDialog *login = prompt.buildDialog();
    login->show();
    QCoreApplication::processEvents();
    m_run.save(loginName, login->grab());
    prompt.actionPerformed(QStringLiteral("cancel"));
}

// Shoots a modal window opened by one of the wizard's buttons. The work on the window is queued
// before the click, because the click does not return until the window is closed. The optional
// further step runs while the window is still open, after its own picture is saved.
void ScreenshotsCreateOrder::shootOpenedBy(QWidget *wizard,
                                           const QString &name,
                                           const QString &button,
                                           const QString &title,
                                           const QString &closeButton,
                                           const std::function<void(QWidget *window)> &further)
{
    m_run.begin(name);
    // Checked first, so that a missing button is reported by its label and nothing is queued or
    // clicked.
    if (!test::findButton(wizard, button)) {
        m_run.fail(name, QStringLiteral("page two shows no button \"") + button + QLatin1Char('"'));
        return;
    }
    // The window is modal: the button returns only once it is closed again.
    bool shown = false;
    // Runs inside the modal window's own event loop. It captures locals by reference, which holds
    // only because the click below keeps this method on the stack until the window has closed.
    QTimer::singleShot(0, wizard, [&] {
        QWidget *window = test::waitForWindow(title, ScreenshotRun::WINDOW_DEADLINE_MS);
        if (!window)
            return;
        shown = true;
        QCoreApplication::processEvents();
        m_run.save(name, window->grab());
        if (further)
            further(window);
        test::clickButton(window, closeButton);
    });
    test::clickButton(wizard, button);
    // Tells two failures apart: the window never appeared, or it appeared but the closing button
    // did not make it go away.
    if (!shown)
        m_run.fail(name,
                   QLatin1Char('"') + button + QStringLiteral("\" opened no window \"") + title
                       + QLatin1Char('"'));
    else if (!test::waitForWindowGone(title, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name,
                   QStringLiteral("\"") + title + QStringLiteral("\" did not close by \"") + closeButton
                       + QLatin1Char('"'));
}

// Used as the further step for "Finishing Services": it saves a second picture from the same open
// window, then leaves closing it to shootOpenedBy().
void ScreenshotsCreateOrder::shootFinishingServicesOfSize(QWidget *window, const QString &sizeName)
{
    const QString name = QStringLiteral("finishing-services-size");
    m_run.begin(name);
    auto *sizes = window->findChild<QListWidget *>();
    // A missing list is treated like one without rows, so both end in the same failure. Exactly
    // one match is required, as two rows of the same text would leave the choice open.
    const QList<QListWidgetItem *> rows
        = sizes ? sizes->findItems(sizeName, Qt::MatchExactly) : QList<QListWidgetItem *>();
    if (rows.size() != 1) {
        m_run.fail(name,
                   QStringLiteral("\"Finishing Services\" lists no size \"") + sizeName + QLatin1Char('"'));
        return;
    }
    // The row has to be scrolled into view before its rectangle is used as the place to click.
    sizes->scrollToItem(rows.first());
    QTest::mouseClick(
        sizes->viewport(), Qt::LeftButton, Qt::NoModifier, sizes->visualItemRect(rows.first()).center());
    QCoreApplication::processEvents();
    // Confirms that the click reached the row, so that a picture of another size's services is
    // never saved under this name.
    if (sizes->currentItem() != rows.first()) {
        m_run.fail(name, QStringLiteral("a click on \"") + sizeName + QStringLiteral("\" did not choose it"));
        return;
    }
    m_run.save(name, window->grab());
}

void ScreenshotsCreateOrder::shoot()
{
    const QString name = QStringLiteral("create-lab-order");
    const QString optionsName = QStringLiteral("create-lab-order-options");
    const QString title = QStringLiteral("Create Lab Order");
    m_run.begin(name);
    ImageEditor *editor = ImageMain::getImageEditor();
    ImageProject *project = ImageMain::getProject();
    const std::shared_ptr<OrvelLab> lab = ImageMain::getLab();
    Order *order = project ? project->getCurrentOrder() : nullptr;
    const std::shared_ptr<ImageData> image = editor ? editor->getImageData() : nullptr;
    const QString sizeName = QStringLiteral("4x6");
    const std::shared_ptr<ImageSize> size = lab ? lab->getImageSizeFromZeroPrecisionName(sizeName) : nullptr;
    // The order of the tests guards the calls: a non-null image implies that there is an editor,
    // so getCurrentCropSet() is reached only with one.
    if (!order || !image || !editor->getCurrentCropSet() || !size) {
        m_run.fail(name, QStringLiteral("the Edit/Order tab shows no image with a crop mask of an order"));
        m_run.fail(optionsName,
                   QStringLiteral("the Edit/Order tab shows no image with a crop mask of an order"));
        return;
    }
    // Gives the order one 4x6 print so the wizard has something to order. The last line of this
    // method sets the quantity to 0, so it takes for granted that none was ordered before.
    order->updateQty(image, editor->getCurrentCropSet(), size, 1);
    // Kept for the restore at the end; the name set next is the one the wizard's pictures may
    // show.
    const QString studioName = StudioPreferences::getUserStudioName();
    StudioPreferences::setUserStudioName(QStringLiteral("Lee Portrait Studio"));

    test::chooseMenuItem(m_window, {QStringLiteral("Project"), title});
    QWidget *wizard = test::waitForWindow(title, ScreenshotRun::WINDOW_DEADLINE_MS);
    if (!wizard) {
        m_run.fail(name,
                   QStringLiteral("Project > \"Create Lab Order\" opened no window \"Create Lab Order\""));
    } else {
        QCoreApplication::processEvents();
        m_run.save(name, wizard->grab());
        m_run.begin(optionsName);
        // The demo lab asks for an order number, which is no setting to take back.
        if (auto *orderNumber = wizard->findChild<QLineEdit *>(QStringLiteral("Order ID")))
            test::typeInto(orderNumber, QStringLiteral("1042"));
        test::clickButton(wizard, QStringLiteral("Next >"));
        QCoreApplication::processEvents();
        // The "Finish" button serves as the sign that page two is showing. If it is absent, both
        // windows opened from that page are skipped as well.
        if (test::findButton(wizard, QStringLiteral("Finish"))) {
            m_run.save(optionsName, wizard->grab());
            // The list is searched for the size's toString(), not for the zero-precision name used
            // in the lookup, since the two texts need not be equal.
            shootOpenedBy(
                wizard,
                QStringLiteral("finishing-services"),
                QStringLiteral("Add Order Services"),
                QStringLiteral("Finishing Services"),
                QStringLiteral("Save & Close"),
                [this, &size](QWidget *window) { shootFinishingServicesOfSize(window, size->toString()); });
            shootOpenedBy(wizard,
                          QStringLiteral("drop-ship-information"),
                          QStringLiteral("Drop Ship Order"),
                          QStringLiteral("Drop Ship Information"),
                          QStringLiteral("Do Not Drop Ship"));
        } else {
            m_run.fail(optionsName, QStringLiteral("\"Next >\" did not show page two"));
        }
        // Leaves the wizard by "Cancel" from whichever page it reached, so that no order is
        // created from the sample data.
        test::clickButton(wizard, QStringLiteral("Cancel"));
        if (!test::waitForWindowGone(title, ScreenshotRun::WINDOW_DEADLINE_MS))
            m_run.fail(optionsName, QStringLiteral("the wizard did not close by \"Cancel\""));
    }
    // Comes after the wizard is done with and runs even when it never opened, as these windows do
    // not depend on it.
    shootProgressWindows();
    StudioPreferences::setUserStudioName(studioName);
    order->updateQty(image, editor->getCurrentCropSet(), size, 0);
}

} // namespace orvella::screenshots
