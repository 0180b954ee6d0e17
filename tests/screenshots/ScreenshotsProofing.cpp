/*
 * Shoots the proof ordering wizard twice, first with the demo lab's own catalogue and then with a
 * partner lab made up in a temporary installation. The lab is switched by pointing the
 * installation variable at another folder, then reloading the lab and rebuilding the menu bar, in
 * that order. Both passes share toCompletePage(), which walks the wizard to its last page. shoot()
 * adds an image group for the wizard to offer, and at the end removes it and puts the program's
 * own installation back.
 */
#include "ScreenshotsProofing.h"

#include "ScreenshotRun.h"
#include "ScreenshotsPartnerOrder.h"

#include "framework/MainWindowRoles.h"
#include "support/ServiceText.h"
#include "support/UiDriver.h"

#include "base/ZipWriter.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/ui/Proofing.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainLab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString kProofingTitle = QStringLiteral("Proof Ordering");

// loadLabWithProofs() packs this into the partner lab's archive as proof_info.xml; the demo lab's
// shots take the catalogue of their own installation instead.
const QByteArray kScreenshotProofCatalog
    = "<proof-info>"
      "<proof-size><width>3.5</width><height>5</height><description>3.5x5</description><id>35</id>"
      "<note>lustre</note></proof-size>"
      "<proof-size><width>4</width><height>6</height><description>4x6</description><id>46</id></proof-size>"
      "<proof-size><width>5</width><height>7</height><description>5x7</description><id>57</id></proof-size>"
      "<digital-frame><description>Gold</description><id>3</id></digital-frame>"
      "<digital-frame><description>Black</description><id>4</id></digital-frame>"
      "<file-name>11</file-name><studio-logo-id>12</studio-logo-id><proof-watermark>13</proof-watermark>"
      "</proof-info>";

// The partner lab's own options of an order, below its service matrix, as its catalogue offers
// them: a studio logo, no corrections, die-cut billfolds, a paper finish and a CD archive.
QByteArray partnerOrderOptions()
{
    using test::ServiceText;
    // Each option built here is marked as belonging to the order as a whole, not to a single
    // service.
    const auto option = [](const char *id, const char *label) {
        return ServiceText(QString::fromLatin1(id), QString::fromLatin1(label)).orderLevelOnly();
    };
    // Groups 11 and 12 hold three choices each, with the first one selected at the start; the
    // other four options stand alone. The result is a bare fragment, which loadLabWithProofs()
    // places inside an existing element.
    return ServiceText::join({
                                 option("Studiologo=0", "No studio logo").buttonGroup(11).initiallySelected(),
                                 option("Studiologo=1", "Studio logo lower right").buttonGroup(11),
                                 option("Studiologo=2", "Studio logo lower left").buttonGroup(11),
                                 option("Nocorrections=1", "No colour or density corrections"),
                                 option("dieCutBillfolds=False", "No die-cut billfolds"),
                                 option("MetallicPaper=TRUE", "Metallic paper"),
                                 option("TrueBlackAndWhite=TRUE", "True black and white paper"),
                                 option("CDArchive=none", "No CD archive").buttonGroup(12).initiallySelected(),
                                 option("CDArchive=All", "CD archive of all images").buttonGroup(12),
                                 option("CDArchive=Retouched", "CD archive of the retouched images").buttonGroup(12),
                             })
        .toUtf8();
}

IoStatus writeScreenshotEntry(const QString &file, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed write
    // leaves no partial file under the final name. A short write counts as a failure too.
    QSaveFile entry(file);
    if (!entry.open(QIODevice::WriteOnly) || entry.write(bytes) != bytes.size() || !entry.commit())
        return IoStatus::failure(file, entry.errorString());
    return IoStatus::success();
}

void setScreenshotInstallation(const QString &folder)
{
    // This changes the environment of the whole process but not a lab already loaded, which is why
    // the callers follow it with loadLab() and createMenuBar().
    qputenv(DataHome::INSTALL_DIR_VARIABLE, QFile::encodeName(folder));
}

} // namespace

ScreenshotsProofing::ScreenshotsProofing(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsProofing::windowNames()
{
    // Six pictures from the demo lab, one from the partner lab, then those of the partner's order,
    // matching the calls in shoot().
    return QStringList{QStringLiteral("proof-ordering-start"),
                       QStringLiteral("proof-ordering-options"),
                       QStringLiteral("proof-ordering-proof-options"),
                       QStringLiteral("proof-ordering-images"),
                       QStringLiteral("complete-proof-order"),
                       QStringLiteral("proof-order-summary"),
                       QStringLiteral("proof-drop-ship-information")}
           + ScreenshotsPartnerOrder::windowNames();
}

void ScreenshotsProofing::shoot()
{
    // The session's images as the photographer groups them for proofs; the group goes afterwards,
    // so the later windows show the project as before.
    ImageProject *project = ImageMain::getProject();
    // Stays null when no project is open; the deletion below is guarded by the same test.
    std::shared_ptr<ImageGroup> session;
    if (project) {
        session = std::make_shared<ImageGroup>(QStringLiteral("Smith Wedding"), project);
        ImageGroup::ImageList images;
        for (const std::shared_ptr<ImageData> &image : project->getAllGroup().getImageDataList()) {
            // Null entries and composite images are left out of the group.
            if (image && !image->isCompositeImage())
                images.push_back(image);
        }
        session->addImages(images);
        project->addGroup(session, false);
    }
    shootOrdinaryLab();
    shootPartnerLab();
    // Comes after shootPartnerLab() and before the installation is put back, so that the partner
    // lab is still the loaded one.
    ScreenshotsPartnerOrder(m_run, m_window).shoot();
    if (project)
        project->deleteGroup(session);
    // Without this the variable would go on naming the temporary folder, and later windows would
    // show the partner lab.
    setScreenshotInstallation(QCoreApplication::applicationDirPath());
    m_window->loadLab();
    m_window->createMenuBar();
}

bool ScreenshotsProofing::loadLabWithProofs(const QString &labId, const QByteArray &moreOrderServices)
{
    const IoResult<QByteArray> catalogue = ScreenshotRun::demoCatalogue(labId);
    // Reported without a picture name, as none is known here; the caller turns the false into a
    // failure of its own picture.
    if (!m_installation.isValid() || !catalogue) {
        m_run.report(QStringLiteral("screenshots: no demo catalogue for the proof windows: ") + catalogue.errorMessage());
        return false;
    }
    QByteArray xml = catalogue.value();
    // Puts the extra options in front of the closing tag, so they follow the services already
    // there: \"A</order-services>\" becomes \"A\", the options, then the tag. Without that tag in
    // the catalogue the text stays unchanged.
    xml.replace("</order-services>", QByteArray(moreOrderServices + "</order-services>"));
    const QDir folder(m_installation.path());
    const QString labFile = folder.filePath(QStringLiteral("lab.xml"));
    const QString proofFile = folder.filePath(QStringLiteral("proof_info.xml"));
    // From here written keeps the first error, and later steps run only while it is a success.
    IoStatus written = writeScreenshotEntry(labFile, xml);
    if (written)
        written = writeScreenshotEntry(proofFile, kScreenshotProofCatalog);
    IoResult<std::unique_ptr<ZipWriter>> writer = ZipWriter::create(folder.filePath(QStringLiteral("lab.zip")));
    if (written && writer) {
        written = writer.value()->addFile(labFile, QStringLiteral("lab.xml"));
        if (written)
            written = writer.value()->addFile(proofFile, QStringLiteral("proof_info.xml"));
        // The archive is closed even after a failed addFile(). The close error counts only if
        // nothing failed before, so the message names the first cause.
        const IoStatus closed = writer.value()->close();
        if (written)
            written = closed;
    } else if (written) {
        written = writer.status();
    }
    if (!written) {
        m_run.report(QStringLiteral("screenshots: no lab.zip with proofs: ") + written.errorMessage());
        return false;
    }
    // Reached only with a complete archive; on a failure the earlier installation stays in force.
    setScreenshotInstallation(m_installation.path());
    m_window->loadLab();
    m_window->createMenuBar();
    return true;
}

// Leaves the wizard on its last page and returns true, or records a failure and returns false. The
// name also picks the mode: with \"proof-ordering-options\" it saves three pictures on the way and
// moves the run on to the next name after each, while another name just walks through.
bool ScreenshotsProofing::toCompletePage(QWidget *wizard, const QString &sizeButton, const QString &name)
{
    test::typeInto(wizard->findChild<QLineEdit *>(QStringLiteral("newprooforder")), QStringLiteral("Smith Wedding"));
    test::clickButton(wizard, QStringLiteral("Create Proof Order >"));
    auto *size = wizard->findChild<QRadioButton *>(sizeButton);
    if (!size) {
        m_run.fail(name, QStringLiteral("\"Create Proof Order >\" showed no proof size ") + sizeButton);
        return false;
    }
    // Clicks near the left edge, at (8, 10) for a button 20 high. A radio button reacts over its
    // indicator and label, so the middle of one stretched wide could miss.
    QTest::mouseClick(size, Qt::LeftButton, {}, QPoint(8, size->height() / 2));
    if (name == QLatin1String("proof-ordering-options")) {
        m_run.save(name, wizard->grab());
        m_run.begin(QStringLiteral("proof-ordering-proof-options"));
    }
    test::clickButton(wizard, QStringLiteral("Next >"));
    if (name == QLatin1String("proof-ordering-options")) {
        auto *frames = wizard->findChild<QComboBox *>(QStringLiteral("digitalframe"));
        // Down moves to the next entry, so a second one is needed. A missing box is passed over
        // without a failure.
        if (frames && frames->count() > 1) {
            frames->setFocus();
            QTest::keyClick(frames, Qt::Key_Down);
        }
        for (const QString &box :
             {QStringLiteral("stdinsertfilename"), QStringLiteral("stdinsertproofwatermark")}) {
            if (auto *check = wizard->findChild<QCheckBox *>(box))
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        }
        m_run.save(QStringLiteral("proof-ordering-proof-options"), wizard->grab());
        m_run.begin(QStringLiteral("proof-ordering-images"));
    }
    test::clickButton(wizard, QStringLiteral("Next >"));
    auto *groups = wizard->findChild<QComboBox *>(QStringLiteral("proofgroup"));
    // The key press below steps from the first entry to the second; with a single entry there
    // would be no group to step to.
    if (!groups || groups->count() < 2) {
        // Filed under the run's current name, since by now the demo lab's pass has moved on from
        // the name it was called with.
        m_run.fail(m_run.current(), QStringLiteral("the project offers no group of images to proof"));
        return false;
    }
    groups->setFocus();
    QTest::keyClick(groups, Qt::Key_Down);
    if (name == QLatin1String("proof-ordering-options")) {
        m_run.save(QStringLiteral("proof-ordering-images"), wizard->grab());
        m_run.begin(QStringLiteral("complete-proof-order"));
    }
    test::clickButton(wizard, QStringLiteral("Next >"));
    // The presence of this button is the test that the last page was reached.
    if (!wizard->findChild<QPushButton *>(QStringLiteral("completeorder"))) {
        m_run.fail(m_run.current(), QStringLiteral("\"Next >\" did not reach \"Complete Proof Order\""));
        return false;
    }
    return true;
}

void ScreenshotsProofing::shootOrdinaryLab()
{
    const QString name = QStringLiteral("proof-ordering-start");
    m_run.begin(name);
    // The demo lab's own proof catalogue, as a fresh installation offers it.
    setScreenshotInstallation(QCoreApplication::applicationDirPath());
    m_window->loadLab();
    m_window->createMenuBar();
    // The item is looked up before it is chosen, so a missing or disabled one gives its own
    // message instead of a wait that runs out.
    QAction *item = test::findMenuAction(m_window->getImageMainMenu(),
                                         {QStringLiteral("Tools"), QStringLiteral("Loose Proof Ordering")});
    if (!item || !item->isEnabled()) {
        m_run.fail(name, QStringLiteral("Tools > \"Loose Proof Ordering\" is missing or disabled"));
        return;
    }
    test::chooseMenuItem(m_window, {QStringLiteral("Tools"), QStringLiteral("Loose Proof Ordering")});
    QWidget *wizard = test::waitForWindow(kProofingTitle, ScreenshotRun::WINDOW_DEADLINE_MS);
    if (!wizard) {
        m_run.fail(name, QStringLiteral("Tools > \"Loose Proof Ordering\" opened no window \"Proof Ordering\""));
        return;
    }
    m_run.save(name, wizard->grab());
    m_run.begin(QStringLiteral("proof-ordering-options"));
    if (toCompletePage(wizard, QStringLiteral("4x6?102"), QStringLiteral("proof-ordering-options"))) {
        m_run.save(QStringLiteral("complete-proof-order"), wizard->grab());
        m_run.begin(QStringLiteral("proof-order-summary"));
        test::clickButton(wizard, QStringLiteral("Preview Order Summary"));
        QWidget *summary = test::waitForWindow(QStringLiteral("Proof Order Summary"), ScreenshotRun::WINDOW_DEADLINE_MS);
        // No return here: the wizard is still open and has to be closed below.
        if (!summary) {
            m_run.fail(QStringLiteral("proof-order-summary"), QStringLiteral("\"Preview Order Summary\" opened no summary"));
        } else {
            m_run.save(QStringLiteral("proof-order-summary"), summary->grab());
            test::clickButton(summary, QStringLiteral("Close"));
            if (!test::waitForWindowGone(QStringLiteral("Proof Order Summary"), ScreenshotRun::WINDOW_DEADLINE_MS))
                m_run.fail(QStringLiteral("proof-order-summary"), QStringLiteral("the summary did not close by \"Close\""));
        }
    }
    // Found again by its title instead of through the earlier pointer, so a wizard that has
    // already closed is not touched and the wait below ends at once.
    if (QWidget *open = test::findWindow(kProofingTitle))
        test::clickButton(open, QStringLiteral("Close"));
    if (!test::waitForWindowGone(kProofingTitle, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(m_run.current(), QStringLiteral("\"Proof Ordering\" did not close by \"Close\""));
}

void ScreenshotsProofing::shootPartnerLab()
{
    const QString name = QStringLiteral("proof-drop-ship-information");
    m_run.begin(name);
    // The load comes first, as the lab can be asked what it is only afterwards. On a failure no
    // wizard has been opened, so there is nothing to close.
    if (!loadLabWithProofs(QStringLiteral("5"), partnerOrderOptions()) || !m_window->lab().isPartnerLab()) {
        m_run.fail(name, QStringLiteral("the installation's lab is not the partner lab"));
        return;
    }
    // Without the partner's web address the Tools item of the partner lab's proofs is not
    // offered: its pages open as the item opens them.
    Proofing::open({m_window->roles().lab, m_window->roles().messages});
    QWidget *wizard = test::waitForWindow(kProofingTitle, ScreenshotRun::WINDOW_DEADLINE_MS);
    if (!wizard) {
        m_run.fail(name, QStringLiteral("the partner lab's proof ordering did not open"));
        return;
    }
    // This name is not the one that saves pictures on the way, so the pages passed here are not
    // shot again.
    if (toCompletePage(wizard, QStringLiteral("5x7proofs"), name)) {
        auto *box = wizard->findChild<QCheckBox *>(QStringLiteral("dropshipcheckbox"));
        // A missing check box shows up as the dialog that never opens, which the wait below
        // reports.
        if (box)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QWidget *dialog = test::waitForWindow(QStringLiteral("Drop Ship Information"), ScreenshotRun::WINDOW_DEADLINE_MS);
        if (!dialog) {
            m_run.fail(name, QStringLiteral("\"Ship this order directly to my customer\" opened no dialog"));
        } else {
            m_run.save(name, dialog->grab());
            test::clickButton(dialog, QStringLiteral("Cancel"));
            if (!test::waitForWindowGone(QStringLiteral("Drop Ship Information"), ScreenshotRun::WINDOW_DEADLINE_MS))
                m_run.fail(name, QStringLiteral("\"Drop Ship Information\" did not close by \"Cancel\""));
        }
    }
    // Runs whether or not the last page was reached, so the wizard does not stay open over the
    // shots that follow.
    if (QWidget *open = test::findWindow(kProofingTitle))
        test::clickButton(open, QStringLiteral("Close"));
    if (!test::waitForWindowGone(kProofingTitle, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("\"Proof Ordering\" did not close by \"Close\""));
}

} // namespace orvella::screenshots
