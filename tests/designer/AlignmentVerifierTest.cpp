/*
 * Runs the alignment check that precedes a save on layers whose left edges nearly agree, and
 * compares the layers' edges before and after. threeLayers() builds the layers and records their
 * edges, answer() scripts the reply to the question, and verifyBeforeSave() then asks it. For the
 * manual path, manually() opens the list of options and hands it to a step that works its boxes
 * and closes it. Layers and replies have to be in place before the check starts.
 */
#include "designer/AlignmentVerifier.h"

#include "base/settings/DesignerSwitches.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/NumberPanel.h"
#include "labproducts/DesignerPreferences.h"
#include "labproducts/SavePrefsModel.h"

#include "DesignerToolFixture.h"
#include "designer/RulerPanel.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QTest>

namespace orvella::test {

// Three layers over the composite's background whose left edges lie within a few displayed
// pixels: the first two without border (their sides and outer borders pair up), the third with a
// wide border, so that only its side options are listed.
class AlignmentVerifierTest : public DesignerToolFixture
{
protected:
    void SetUp() override
    {
        DesignerToolFixture::SetUp();
        // The layer reaching furthest right is layerAt(200, 2), which ends at 200 + 40 + 30 * 2 =
        // 300 pixels.
        ASSERT_GT(m_canvas->getWidth(), 300);
        // One test switches this preference off through the question's check box, so each test
        // turns it on for itself.
        TemplateDesigner::getPreferences().setPreference(
            QString::fromLatin1(SavePrefsModel::ELEMENT),
            QString::fromLatin1(SavePrefsModel::ENABLE_ALIGNMENT_VERIFICATION),
            true);
    }

    // A layer whose left edge lies at the pixel, in a band of its own further down.
    Layer *layerAt(double leftPixel, int band, float border)
    {
        const double w = m_canvas->getWidth();
        Layer *added = m_canvas->addLayer(QRectF(0.4, 0.4, 0.1, 0.1), Qt::white);
        // The rectangle's width and height hold the right and bottom edges here, not a size.
        // layerAt(102, 1, ...) runs from pixel 102 to 102 + 40 + 30 = 172 and from 0.3 to 0.4 of
        // the height. The right edges of different bands thus lie far apart even where the left
        // edges almost meet.
        added->setLayerPercentages(
            QRectF(leftPixel / w, 0.1 + 0.2 * band, (leftPixel + 40 + 30 * band) / w, 0.2 + 0.2 * band));
        added->getFirstImageArea()->setBorderSize(border);
        return added;
    }

    // The left edges are 100, 102 and 101. The saved values are read back from the layers, so
    // later comparisons start from what the layers really stored. m_saved has the same order as
    // m_layers, and allSaved() pairs the two by index.
    void threeLayers()
    {
        m_layers = {layerAt(100, 0, 0.0f), layerAt(102, 1, 0.0f), layerAt(101, 2, 40.0f)};
        for (Layer *layer : m_layers)
            m_saved.push_back(layer->getLayerPercentages());
    }

    bool allSaved() const
    {
        for (std::size_t i = 0; i < m_layers.size(); ++i) {
            // QRectF compares with a small tolerance, so rounding alone does not count as a moved
            // edge.
            if (m_layers[i]->getLayerPercentages() != m_saved[i])
                return false;
        }
        return true;
    }

    // The option is the button's position in the question: 0 is "Fix All", 1 is "Manually Fix" and
    // 2 is "Don't Fix". ticked stands for the box "Don't show this message again."
    void answer(int option, bool ticked)
    {
        ScriptedUser::current().answer(QString::fromLatin1(AlignmentVerifier::QUESTION_TITLE),
                                       {option, ticked, QString()});
    }

    bool verificationEnabled() const
    {
        return TemplateDesigner::getPreferences()
            .getPreference(QString::fromLatin1(SavePrefsModel::ENABLE_ALIGNMENT_VERIFICATION))
            .toBool();
    }

    // "Manually Fix": the step works the list while it is open.
    void manually(const std::function<void(QWidget *dialog, AlignmentVerifier *verifier)> &step)
    {
        answer(1, false);
        // The first function opens the list by running the check, and the second works on the
        // dialog while it is shown. Each step passed in ends by closing the dialog, through one of
        // its buttons or close().
        whileShown(
            QString::fromLatin1(AlignmentVerifier::DIALOG_TITLE),
            [this] { AlignmentVerifier::verifyBeforeSave(designer(), &window()); },
            [&step](QWidget *dialog) {
                auto *verifier = dialog->findChild<AlignmentVerifier *>();
                ASSERT_NE(verifier, nullptr);
                step(dialog, verifier);
            });
    }

    // Whether a number panel lies over the window.
    bool numbersShown()
    {
        // Only direct children of the window are searched, and a hidden panel counts too: the
        // helper tells whether the panel still exists, not whether it can be seen.
        const QList<QWidget *> children = window().findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        return std::any_of(children.begin(), children.end(), [](QWidget *child) {
            return dynamic_cast<NumberPanel *>(child) != nullptr;
        });
    }

    // Writes one digit per box in list order, so "1011" means that all but the second of four
    // boxes are ticked.
    static QString checked(const AlignmentVerifier *verifier)
    {
        QString text;
        for (const QCheckBox *box : verifier->checkBoxes())
            text += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        return text;
    }

    std::vector<Layer *> m_layers;
    std::vector<QRectF> m_saved;
};

TEST_F(AlignmentVerifierTest, AlignedLayersAskNothing)
{
    // The first two left edges are equal and the third is 100 pixels away, so there is no near
    // miss to report and no question appears.
    layerAt(100, 0, 1.0f);
    layerAt(100, 1, 1.0f);
    layerAt(200, 2, 1.0f);
    AlignmentVerifier::verifyBeforeSave(designer(), &window());
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);
    EXPECT_TRUE(verificationEnabled());
}

TEST_F(AlignmentVerifierTest, FixAllAppliesEveryPreferredOptionAndZoomsBackToActualSize)
{
    threeLayers();
    answer(0, false);
    // Starting from another zoom makes the return to 1.0 visible.
    designer().setZoom(1.5f);
    AlignmentVerifier::verifyBeforeSave(designer(), &window());
    const auto asked
        = ScriptedUser::current().shownTitled(QString::fromLatin1(AlignmentVerifier::QUESTION_TITLE));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().buttons, (QStringList{"Fix All", "Manually Fix", "Don't Fix"}));
    EXPECT_EQ(asked.front().message.checkBoxCaption, QStringLiteral("Don't show this message again."));
    EXPECT_EQ(asked.front().message.initialButton, 0);
    EXPECT_EQ(designer().getZoom(), 1.0f);
    // Layers 1 and 2 take layer 0's saved left edge and keep their right edges.
    for (int i : {1, 2}) {
        EXPECT_DOUBLE_EQ(m_layers[i]->getLayerPercentages().x(), m_saved[0].x()) << i;
        // width() holds the right edge, so an equal width together with a new x means that the
        // layer was resized on its left side and not shifted.
        EXPECT_EQ(m_layers[i]->getLayerPercentages().width(), m_saved[i].width()) << i;
    }
    EXPECT_EQ(m_layers[0]->getLayerPercentages(), m_saved[0]);
    EXPECT_TRUE(m_canvas->isCanvasModified());
    EXPECT_TRUE(verificationEnabled());
    EXPECT_FALSE(numbersShown());
}

TEST_F(AlignmentVerifierTest, DontShowAgainSwitchesTheCheckOffWhateverTheAnswer)
{
    threeLayers();
    // Both replies choose "Don't Fix"; only the first ticks the box. The second is kept for the
    // last check below, the only other one that asks.
    ScriptedUser::current().answerInTurn(QString::fromLatin1(AlignmentVerifier::QUESTION_TITLE),
                                         {{2, true, QString()}, {2, false, QString()}});
    AlignmentVerifier::verifyBeforeSave(designer(), &window());
    EXPECT_EQ(ScriptedUser::current().shownCount(), 1u);
    EXPECT_TRUE(allSaved());
    EXPECT_FALSE(verificationEnabled());
    // The next save asks nothing, unless the program setting turns the check on.
    AlignmentVerifier::verifyBeforeSave(designer(), &window());
    EXPECT_EQ(ScriptedUser::current().shownCount(), 1u);
    // The saved preference is still off at this point, so the question comes back through this
    // setting alone.
    DesignerSwitches::tdSetAlignmentVerificationTurnedOn(true);
    AlignmentVerifier::verifyBeforeSave(designer(), &window());
    EXPECT_EQ(ScriptedUser::current().shownCount(), 2u);
    // The second reply left the box unticked, and the preference reads as on again.
    EXPECT_TRUE(verificationEnabled());
}

TEST_F(AlignmentVerifierTest, SelectAllCyclesAndCancelRestoresEverySavedEdge)
{
    threeLayers();
    manually([this](QWidget *dialog, AlignmentVerifier *verifier) {
        const std::vector<AlignmentModel::Row> &rows = verifier->model().rows();
        ASSERT_EQ(rows.size(), 4u);
        QString preferred, secondary, all;
        // The expected patterns are derived from the rows. Rows 0 and 1 are the two choices of one
        // pair, and rows 2 and 3 have no partner. That gives 1000 for the preferred options, 0111
        // for the others, and 1011 for everything that can be ticked together, since a pair allows
        // only one of its boxes.
        for (const AlignmentModel::Row &row : rows) {
            preferred += row.preferred ? QLatin1Char('1') : QLatin1Char('0');
            secondary += row.preferred ? QLatin1Char('0') : QLatin1Char('1');
            all += row.preferred || row.partner < 0 ? QLatin1Char('1') : QLatin1Char('0');
        }
        EXPECT_EQ(preferred, QStringLiteral("1000"));
        EXPECT_EQ(all, QStringLiteral("1011"));
        ASSERT_NE(verifier->numberPanel(), nullptr);
        EXPECT_TRUE(verifier->numberPanel()->isVisible());
        EXPECT_TRUE(numbersShown());
        // Each number sits on its layer's top left corner as the window shows it.
        const QWidget *view = panel().ruler()->getCanvasView();
        const QPoint corner = m_layers[1]->getLayerPosition().topLeft();
        EXPECT_EQ(verifier->numberPanel()->markerOrigin(*m_layers[1]), view->mapTo(&window(), corner));
        EXPECT_EQ(designer().getZoom(), 1.0f);
        // Three clicks go through the three patterns and the fourth starts over at the first.
        for (const QString &expected : {preferred, secondary, all, preferred}) {
            clickButton(dialog, QStringLiteral("Select All"));
            EXPECT_EQ(checked(verifier), expected);
        }
        // Ticked options act on the layers while the list is open, so there is something for the
        // cancel button to put back.
        EXPECT_FALSE(allSaved());
        clickButton(dialog, QStringLiteral("Cancel changes and continue"));
    });
    EXPECT_TRUE(allSaved());
    EXPECT_FALSE(numbersShown());
}

TEST_F(AlignmentVerifierTest, ATickedOptionMovesTheLayerLiveAndApplyKeepsIt)
{
    threeLayers();
    manually([this](QWidget *dialog, AlignmentVerifier *verifier) {
        QCheckBox *secondary = verifier->checkBoxes().at(1);
        QCheckBox *preferred = verifier->checkBoxes().at(0);
        EXPECT_EQ(
            preferred->text(),
            QStringLiteral("Align the left most border of layer 1 with the left most border of layer 2."));
        // The mouse over an option rings its two layers' numbers.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), secondary->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(secondary, &enter);
        EXPECT_EQ(verifier->numberPanel()->highlighted(), (std::vector<Layer *>{m_layers[0], m_layers[1]}));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(secondary, &leave);
        EXPECT_TRUE(verifier->numberPanel()->highlighted().empty());
        click(secondary);
        EXPECT_TRUE(secondary->isChecked());
        // The list is still open and nothing has been applied, yet layer 1 has already taken the
        // left edge of layer 0.
        EXPECT_EQ(m_layers[1]->getLayerPercentages().x(), m_saved[0].x());
        // Choosing the other box of the pair unticks this one.
        click(preferred);
        EXPECT_TRUE(preferred->isChecked());
        EXPECT_FALSE(secondary->isChecked());
        clickButton(dialog, QStringLiteral("Apply changes and continue"));
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_DOUBLE_EQ(m_layers[1]->getLayerPercentages().x(), m_saved[0].x());
    // No option of layer 2 was ticked, so applying must leave it alone.
    EXPECT_EQ(m_layers[2]->getLayerPercentages(), m_saved[2]);
}

TEST_F(AlignmentVerifierTest, TheCloseBoxKeepsTheChosenOptions)
{
    threeLayers();
    manually([](QWidget *dialog, AlignmentVerifier *verifier) {
        // The third box has no partner and moves layer 2 from pixel 101 to 100. Closing the dialog
        // keeps that edge, unlike the cancel button, which restores it.
        click(verifier->checkBoxes().at(2));
        dialog->close();
    });
    EXPECT_EQ(m_layers[2]->getLayerPercentages().x(), m_saved[0].x());
    EXPECT_TRUE(verificationEnabled());
}

} // namespace orvella::test
