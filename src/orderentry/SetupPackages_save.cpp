// Saving the packages: the package files and the lab's size list, the save task behind "Save &
// Close" and the close box, the empty-package warning, the price lists and the orders.

#include "orderentry/SetupPackages.h"

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "framework/EditorOrdering.h"
#include "framework/WidgetUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "lab/PriceList.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"

#include <QDialog>

#include <algorithm>
#include <exception>

namespace orvella {

// The file work of a save, off the GUI thread; the dialog waits, modal, behind the
// application-modal please-wait dialog. The task holds the dialog object, which lives until its
// dialog closes, and closing it is this task's finished.
class SetupPackages::SaveTask final : public BackgroundWorker
{
public:
    explicit SaveTask(SetupPackages *setup)
        : m_setup(setup)
        , m_dialog(setup->m_dialog)
    {}

protected:
    QVariant construct() override
    {
        UiUtils::invokeAndWait([this] {
            if (!m_dialog)
                return;
            m_dialog->setCursor(Qt::WaitCursor);
            m_wait = WidgetUtils::buildPleaseWaitDialog(m_dialog);
            if (m_wait) {
                m_wait->setWindowModality(Qt::ApplicationModal);
                m_wait->adjustSize();
                m_wait->move(WidgetUtils::getLocationRelativeTo(m_wait, m_dialog));
                m_wait->show();
            }
        });
        QString failure;
        try {
            if (m_setup->checkForEmptyPackages() == 1)
                m_saved = save(failure);
        } catch (const std::exception &error) {
            failure = QString::fromLocal8Bit(error.what());
        }
        UiUtils::invokeAndWait([this] { delete m_wait.data(); });
        if (!failure.isNull())
            UiUtils::showMessageLater(m_dialog,
                                      QStringLiteral("<html>There was an error saving your package. Please <p>"
                                                     "report the following error to Orvella: <p><p>")
                                          + failure.toHtmlEscaped(),
                                      QStringLiteral("Error Saving Package"),
                                      UserDialogs::ERROR_MESSAGE);
        return {};
    }

    void finished() override
    {
        if (!m_dialog)
            return;
        m_setup->m_saving = false;
        // Restored last: a person may save again from here on.
        m_dialog->unsetCursor();
        if (!m_saved)
            return;
        // On the GUI thread: each change tells the order's listeners, and the Invoicing tab rebuilds
        // from them while the lab's lists are no longer being rewritten.
        m_setup->updateOrders();
        m_setup->refreshEditOrder();
        m_dialog->accept();
    }

private:
    bool save(QString &failure)
    {
        if (m_setup->m_project)
            m_setup->m_project->setPackages(m_setup->m_packages);
        if (!m_setup->removeFromPriceLists(failure))
            return false;
        m_setup->savePackages();
        // Read again, the lists take in the packages made meanwhile.
        if (m_setup->m_lab)
            PriceList::reloadPriceLists(m_setup->m_lab);
        return true;
    }

    SetupPackages *m_setup;      // not owned; lives while its dialog is open
    QPointer<QDialog> m_dialog;  // not owned
    QPointer<QDialog> m_wait;    // owned; made and deleted on the GUI thread
    bool m_saved = false;
};

void SetupPackages::savePackages()
{
    if (!m_lab)
        return;
    m_lab->clearPackages();
    for (auto package = m_packages.begin(); package != m_packages.end();) {
        const bool removed = std::any_of(m_removed.begin(), m_removed.end(), [&package](const auto &gone) {
            return gone->equals(**package) && gone->getID() == (*package)->getID();
        });
        if (removed) {
            package = m_packages.erase(package);
            continue;
        }
        (*package)->savePackage();
        m_lab->addPackageToSizeList(*package);
        ++package;
    }
    // Order lines name packages by id: the lab finds the new ones too.
    m_lab->resetAvailableSizesIDMap(m_project);
}

void SetupPackages::saveAndClose()
{
    if (m_saving)
        return;
    m_saving = true;
    std::make_shared<SaveTask>(this)->start();
}

void SetupPackages::windowClosing()
{
    saveAndClose();
}

int SetupPackages::checkForEmptyPackages()
{
    QStringList empty;
    for (const std::shared_ptr<Package> &package : m_packages) {
        if (package->getContents().empty() && !empty.contains(package->getDescription()))
            empty << package->getDescription();
    }
    if (empty.isEmpty())
        return 1;
    const IoResult<UserDialogs::Answer> answer
        = Question(m_dialog, QStringLiteral("Empty Package(s)"), emptyPackagesText(empty))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Ok")})
              .defaultButton(0)
              .ask();
    return answer ? answer->option : UserDialogs::CLOSED_OPTION;
}

QString SetupPackages::emptyPackagesText(const QStringList &descriptions)
{
    QString text = QStringLiteral("The following packages contain no sizes:\n\n");
    for (const QString &description : descriptions)
        text += QStringLiteral("  ") + description + QLatin1Char('\n');
    text += QStringLiteral("\n") + QStringLiteral("Saving empty Packages could cause errors with Price Lists as well as \n")
            + QStringLiteral("errors in other parts of ") + QLatin1String(AppState::PROGRAM_NAME)
            + QStringLiteral(". To assure proper functioning\n")
            + QStringLiteral("of the software, you are encouraged to either add sizes to the empty\n")
            + QStringLiteral("packages or delete the empty packages.\n\n");
    return text;
}

bool SetupPackages::removeFromPriceLists(QString &failure)
{
    if (!m_lab || m_removed.empty())
        return true;
    for (const std::shared_ptr<PriceList> &list : PriceList::getPriceLists(m_lab)) {
        for (const std::shared_ptr<Package> &package : m_removed)
            list->removeSize(*package, false);
        if (!list->saveList()) {
            failure = QStringLiteral("Could not write the price list ") + list->getListName();
            return false;
        }
    }
    return true;
}

void SetupPackages::updateOrders()
{
    if (!m_project || m_removed.empty())
        return;
    for (Order *order : m_project->getAllOrders()) {
        for (const std::shared_ptr<ImageData> &image : order->getOrderedImagesList()) {
            for (const std::shared_ptr<Package> &package : m_removed) {
                for (const std::shared_ptr<CropSet> &crop : image->getCropSets())
                    order->updateQty(image, crop, package, 0);
            }
        }
    }
}

void SetupPackages::refreshEditOrder()
{
    if (!m_mainWindow.ordering)
        return;
    m_mainWindow.ordering->resetEditorPrices();
    m_mainWindow.ordering->rebuildEditorCropper();
}

} // namespace orvella
