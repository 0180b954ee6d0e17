// Loose Proof Ordering on a real desktop: from the main window of a fresh home with the demo lab,
// the wizard opened from the Tools menu by real input and walked through by the pointer and the
// keys. Complete with no proof size ticked says what to tick and writes nothing; back on Proofing
// Options with a size ticked, the order written for a disc holds one print line of that size for
// every photo, though some photos carry the crop masks of composites, and outside programs read it.

#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"

#include "base/settings/PreferencesFile.h"
#include "desktop/DesktopFixture.h"
#include "desktop/ProofWizardSteps.h"
#include "framework/QtUserDialogs.h"
#include "support/FileFixtures.h"
#include "support/OrderPartReading.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"
#include "support/desktop/RealClick.h"
#include "support/desktop/RealInput.h"
#include "support/desktop/RealMessage.h"
#include "support/desktop/ScreenPaintCheck.h"
#include "support/desktop/XServerView.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace orvella::test {
namespace {

// Every wait of the road; it only guards against a hang, so a loaded machine passes.
constexpr int looseDeadlineMs = 120000;
constexpr int loosePhotos = 6;
const QString looseWizard = QStringLiteral("Proof Ordering");
const QString looseGroup = QStringLiteral("Smith Family");
const QString looseNoSize = QStringLiteral("Choose a Proof Size");
const QString looseCreated = QStringLiteral("Order Created Successfully");
// The demo lab's 4x6 proofs, by their description and id.
const QString looseSize = QStringLiteral("4x6?102");

class LooseProofOrderDesktopTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        ASSERT_TRUE(startOnDesktop(looseDeadlineMs));
        PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaFolder());
        m_project = newProject(QStringLiteral("Smith"));
        auto group = std::make_shared<ImageGroup>(looseGroup, m_project.get());
        for (int index = 0; index < loosePhotos; ++index) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(8401 + index);
            const std::shared_ptr<ImageData> photo = importCardPhoto(*m_project, name, cardLandscape(index));
            ASSERT_TRUE(photo);
            // Half the photos sit in a composite and on a portfolio page: each carries their masks.
            if (index % 2 == 0) {
                const QSizeF full(photo->getHighResSize().value_or(QSize(900, 600)));
                for (int page = 0; page < 2; ++page)
                    photo->addCropSet(
                        photo->createCropSet(full, 1.25, 1.0, -1, CropSet::PARENT_COMPOSITE, true, -1),
                        false);
            }
            group->addImage(photo, false);
        }
        m_project->addGroup(group, false);
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        ASSERT_TRUE(showForRealInput(looseDeadlineMs));
    }

    QString mediaFolder() const { return pathInHome(QStringLiteral("media")); }

    bool isManaged(const QWidget &shown) const { return m_screen.isManaged(shown.winId()); }

    // Complete pressed with the program's messages shown as real windows, the one of the title
    // answered by the button.
    void complete(QWidget &wizard, const QString &title, const QString &button, RealMessageSeen &seen)
    {
        QtUserDialogs::install();
        const std::unique_ptr<WindowWatch> message
            = answerRealMessage(m_input, m_screen, title, button, looseDeadlineMs, seen);
        QAbstractButton *completeButton = findButton(&wizard, QStringLiteral("Complete"));
        ASSERT_NE(completeButton, nullptr);
        const bool pressed = realClick(m_input, *completeButton, looseDeadlineMs);
        const bool answered
            = test::waitUntil([&] { return message->fired() && !findWindow(title); }, looseDeadlineMs);
        ScriptedUser::install();
        ASSERT_TRUE(pressed);
        ASSERT_TRUE(answered) << "no message \"" << title.toStdString() << "\" answered";
        EXPECT_TRUE(seen.painted) << title.toStdString();
        EXPECT_TRUE(seen.clicked) << title.toStdString();
    }

    QStringList orderParts() const
    {
        QStringList parts;
        QDirIterator walk(
            mediaFolder(), {QStringLiteral("*.zip")}, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext())
            parts << walk.next();
        return parts;
    }

    std::shared_ptr<ImageProject> m_project;
    ProofWizardSteps m_steps{m_input, looseDeadlineMs};
};

TEST_F(LooseProofOrderDesktopTest, CompleteAsksForAProofSizeThenWritesOneLineOfItForEveryPhoto)
{
    ASSERT_TRUE(realMenuChoice(m_input,
                               window(),
                               {QStringLiteral("Tools"), QStringLiteral("Loose Proof Ordering")},
                               looseDeadlineMs));
    QWidget *wizard = waitForWindow(looseWizard, looseDeadlineMs);
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return isManaged(*wizard); }, looseDeadlineMs));

    // A new order by its name; every page passed without a proof size ticked.
    auto *name = wizard->findChild<QLineEdit *>(QStringLiteral("newprooforder"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(realClick(m_input, *name, looseDeadlineMs));
    m_input.typeText(QStringLiteral("Smith Proofs"));
    ASSERT_TRUE(
        test::waitUntil([&] { return name->text() == QStringLiteral("Smith Proofs"); }, looseDeadlineMs))
        << name->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(
        m_steps.clickTo(*wizard, QStringLiteral("Create Proof Order >"), QStringLiteral("Proofing Options")));
    ASSERT_NO_FATAL_FAILURE(
        m_steps.clickTo(*wizard, QStringLiteral("Next >"), QStringLiteral("Proof Options")));
    ASSERT_NO_FATAL_FAILURE(
        m_steps.clickTo(*wizard, QStringLiteral("Next >"), QStringLiteral("Proof Image Information")));
    ASSERT_NO_FATAL_FAILURE(m_steps.pickGroup(*wizard, looseGroup));
    ASSERT_NO_FATAL_FAILURE(
        m_steps.clickTo(*wizard, QStringLiteral("Next >"), QStringLiteral("Complete Proof Order")));

    // Complete says what to tick; the wizard stays on its last page, shown whole again.
    RealMessageSeen told;
    ASSERT_NO_FATAL_FAILURE(complete(*wizard, looseNoSize, QStringLiteral("OK"), told));
    EXPECT_TRUE(told.text.contains(QStringLiteral("proof size"))) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("Proofing Options"))) << told.text.toStdString();
    EXPECT_EQ(findWindow(looseWizard), wizard);
    EXPECT_TRUE(ProofWizardSteps::pageShows(*wizard, QStringLiteral("Complete Proof Order")));
    m_input.moveTo(wizard->frameGeometry().bottomRight() + QPoint(40, 40));
    EXPECT_TRUE(showsWhatItPaints(m_screen, *wizard)) << "after the message went";
    EXPECT_TRUE(namesIn(mediaFolder()).isEmpty()) << namesIn(mediaFolder()).join(' ').toStdString();

    // Back on Proofing Options, the 4x6 proofs ticked on their box.
    ASSERT_NO_FATAL_FAILURE(
        m_steps.clickTo(*wizard, QStringLiteral("< Back"), QStringLiteral("Proof Image Information")));
    ASSERT_NO_FATAL_FAILURE(
        m_steps.clickTo(*wizard, QStringLiteral("< Back"), QStringLiteral("Proof Options")));
    ASSERT_NO_FATAL_FAILURE(
        m_steps.clickTo(*wizard, QStringLiteral("< Back"), QStringLiteral("Proofing Options")));
    auto *size = wizard->findChild<QRadioButton *>(looseSize);
    ASSERT_NE(size, nullptr);
    ASSERT_TRUE(realClick(m_input, *size, looseDeadlineMs, QPoint(8, size->height() / 2)));
    ASSERT_TRUE(test::waitUntil([size] { return size->isChecked(); }, looseDeadlineMs));
    m_input.moveTo(wizard->frameGeometry().bottomRight() + QPoint(40, 40));
    EXPECT_TRUE(showsWhatItPaints(m_screen, *size)) << "the size ticked";
    ASSERT_NO_FATAL_FAILURE(
        m_steps.clickTo(*wizard, QStringLiteral("Next >"), QStringLiteral("Proof Options")));
    ASSERT_NO_FATAL_FAILURE(
        m_steps.clickTo(*wizard, QStringLiteral("Next >"), QStringLiteral("Proof Image Information")));
    ASSERT_NO_FATAL_FAILURE(
        m_steps.clickTo(*wizard, QStringLiteral("Next >"), QStringLiteral("Complete Proof Order")));

    // Complete writes the order for a disc, and the wizard goes.
    RealMessageSeen created;
    ASSERT_NO_FATAL_FAILURE(complete(*wizard, looseCreated, QStringLiteral("Finish"), created));
    EXPECT_TRUE(created.text.contains(mediaFolder())) << created.text.toStdString();
    ASSERT_TRUE(waitForWindowGone(looseWizard, looseDeadlineMs));
    const QStringList parts = orderParts();
    ASSERT_EQ(parts.size(), 1) << parts.join(' ').toStdString();

    // Each photo is one 4x6 print of one set, whether it carries masks of composites or none; no
    // line prints a photo at no size.
    const std::unique_ptr<pugi::xml_document> document
        = orderPartDocument(parts.front(), pathInHome(QStringLiteral("read")));
    const pugi::xpath_node_set infos = document->select_nodes("/orvella-order/image-info");
    ASSERT_EQ(infos.size(), std::size_t(loosePhotos));
    for (const pugi::xpath_node &info : infos) {
        SCOPED_TRACE(info.node().child_value("name"));
        QStringList lines;
        for (const pugi::xpath_node &line : info.node().select_nodes("image-sizes/image-size")) {
            const pugi::xml_node print = line.node();
            lines << QStringLiteral("%1 x %2 id %3 qty %4")
                         .arg(QString::fromUtf8(print.child_value("width")),
                              QString::fromUtf8(print.child_value("height")),
                              QString::fromUtf8(print.child_value("size-id")),
                              QString::fromUtf8(print.child_value("qty")));
        }
        EXPECT_EQ(lines.join(QStringLiteral("; ")).toStdString(), "4.0 x 6.0 id 102 qty 1");
    }
}

} // namespace
} // namespace orvella::test
