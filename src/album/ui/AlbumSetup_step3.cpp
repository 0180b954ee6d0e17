/*
 * Builds step 3, the assembly options and the page count, and keeps that count in range. The rows
 * depend on m_special, which buildPageTwo sets, so step 2 has to be built first. The catalogue's
 * page maximum yields two numbers: m_maxPages, with which finish() compares the count, and a
 * capped recommendation from which the spinner starts. Back and Finish both take the count through
 * spinnerValue(); in edit mode it follows from the album's mat list and cannot be changed.
 */
#include "album/ui/AlbumSetup.h"

#include "album/AlbumCompany.h"
#include "album/BuildAlbum.h"
#include "base/NumberText.h"
#include "framework/TableLayout.h"
#include "widgets/spinner/SpinnerControl.h"
#include "widgets/spinner/SpinnerNumberModel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>

#include <algorithm>

namespace orvella {

namespace {

// The page count offered when the album size names no maximum.
constexpr int kDefaultRecommendedPages = 25;
// The recommendation stops at 60 even when the catalogue allows more, while a user may still go up
// to 300.
constexpr int kRecommendedPagesCap = 60;
constexpr int kMostPages = 300;

} // namespace

QWidget *AlbumSetup::buildPageThree()
{
    const QScopedValueRollback<bool> quiet(m_ignoreEvents, true);
    auto *body = new QWidget(m_stack);
    QList<QPair<QString, QWidget *>> rows;
    // The items carry no data, so the stored value is matched by its text. The match happens after
    // the items are added, since there is nothing to select before.
    auto fixedList = [this, body](const QString &command, const QString &key, const QStringList &items) {
        QComboBox *list = choiceList(body, command);
        list->addItems(items);
        restoreChoice(list, key, true);
        return list;
    };

    if (m_special) {
        rows.append({QStringLiteral("<html>Lower Right Imprinting :<br>(3 lines)"),
                     textArea(body, QStringLiteral("imprinting-one"), 3)});
        rows.append({QStringLiteral("<html>Center Imprinting :<br>(3 lines)"),
                     textArea(body, QStringLiteral("imprinting-two"), 3)});
        auto *monogram = new QWidget(body);
        auto *monogramLayout = new TableLayout(
            {TableLayout::FILL, 5, TableLayout::PREFERRED}, {TableLayout::PREFERRED}, monogram);
        monogramLayout->addWidget(
            fixedList(QStringLiteral("monogramsize"),
                      QStringLiteral("monogram-size"),
                      {QStringLiteral("None"), QStringLiteral("Large"), QStringLiteral("Small")}),
            QStringLiteral("0,0"));
        QLineEdit *letters = textField(monogram, QStringLiteral("monogram"));
        // Room for about three average characters plus a margin of 16 pixels. The width alone sets
        // no limit on what can be typed.
        letters->setFixedWidth(letters->fontMetrics().averageCharWidth() * 3 + 16);
        monogramLayout->addWidget(letters, QStringLiteral("2,0"));
        rows.append({QStringLiteral("Monogram (centered) :"), monogram});
        rows.append({QStringLiteral("Slip Case :"),
                     fixedList(QStringLiteral("slipcase"),
                               QStringLiteral("slip-case"),
                               {QStringLiteral("None"),
                                QStringLiteral("Single"),
                                QStringLiteral("Double"),
                                QStringLiteral("Triple"),
                                QStringLiteral("Quadruple")})});
        rows.append({QStringLiteral("Prints Are To Be :"),
                     fixedList(QStringLiteral("coat"),
                               QStringLiteral("coat"),
                               {QStringLiteral("Select..."),
                                QStringLiteral("Sprayed Only"),
                                QStringLiteral("Textured & sprayed (recommended)"),
                                QStringLiteral("Already Sprayed")})});
    } else {
        auto *note
            = new QLabel(QStringLiteral("<html>Please check to make sure your album company offers these "
                                        "services."),
                         body);
        note->setWordWrap(true);
        rows.append({QString(), note});
        rows.append({QStringLiteral("Mark As Volume :"),
                     fixedList(QStringLiteral("setmarkalbum"),
                               QStringLiteral("AlbumVolumeID"),
                               {QStringLiteral("None"),
                                QStringLiteral("Volume #1"),
                                QStringLiteral("Volume #2"),
                                QStringLiteral("Volume #3")})});
        rows.append({QStringLiteral("Studio Imprint :"),
                     fixedList(QStringLiteral("setstudioimprents"),
                               QStringLiteral("StudioImprintsID"),
                               {QStringLiteral("None"), QStringLiteral("Yes")})});
    }

    // The maximum is compared with as the catalogue gives it; only the offer is capped.
    const std::optional<int> maxPages = NumberText::toInt(
        m_catalogue->getModelSizeAttribute(m_selections.value(QStringLiteral("AlbumSizeID")),
                                           QStringLiteral("MaxPages")),
        NumberText::Whole::BlanksAround);
    // With a MaxPages of 80, m_maxPages is 80 and the recommendation 60: the spinner starts at 60,
    // and finish() asks its question only from 81 on. With 40 both are 40, and a value that is not
    // a whole number makes both 25.
    m_maxPages = maxPages ? *maxPages : kDefaultRecommendedPages;
    const int recommended = maxPages ? std::min(*maxPages, kRecommendedPagesCap) : kDefaultRecommendedPages;
    auto *pagesLabel = new QLabel(QStringLiteral("Number of page sides to start with: "), body);
    if (m_newMode) {
        setMapNewAlbumSelections(QStringLiteral("recommended_num_pages"), QString::number(recommended));
        // The clamp keeps the start value within the model's range: a MaxPages of 0 would
        // otherwise put it below the minimum of 1.
        m_spinner = new SpinnerControl(
            std::make_unique<SpinnerNumberModel>(std::clamp(recommended, 1, kMostPages), 1, kMostPages, 1),
            body);
    } else {
        // The size is converted to int before 1 is taken off, so an empty mat list gives -1, which
        // max turns into 0. A list of 13 gives 12, used as value, minimum and maximum alike, which
        // leaves the spinner nothing to change to.
        const int sides = std::max(0, int(m_album->getMatList().size()) - 1);
        pagesLabel->setEnabled(false);
        m_spinner = new SpinnerControl(std::make_unique<SpinnerNumberModel>(sides, sides, sides, 1), body);
    }
    m_spinner->setObjectName(QStringLiteral("pages"));
    auto *pages = new QWidget(body);
    auto *pagesLayout = new TableLayout(
        {TableLayout::PREFERRED, 5, 70, TableLayout::FILL}, {TableLayout::PREFERRED}, pages);
    pagesLayout->addWidget(pagesLabel, QStringLiteral("0,0"));
    pagesLayout->addWidget(m_spinner, QStringLiteral("2,0"));
    rows.append({QString(), pages});
    rows.append({QStringLiteral("Notes To Album Company:"),
                 textArea(body, QStringLiteral("NotesToAlbumCompanyID"), 4)});

    auto *layout = new TableLayout({TableLayout::FILL}, {TableLayout::PREFERRED}, body);
    layout->addWidget(formGroup(body, QStringLiteral("Album Assembly Options"), rows), QStringLiteral("0,0"));
    return pageFrame(QStringLiteral("<html><font size=5>Add New Album: Step 3 of 3</font></html>"),
                     body,
                     !m_special,
                     false,
                     true);
}

int AlbumSetup::spinnerValue()
{
    // The editor takes any number typed; the count stays within the spinner's range.
    const int sides = m_newMode ? 0 : std::max(0, int(m_album->getMatList().size()) - 1);
    // Text that does not convert to a number reads as 0. In new mode that becomes 1, and a typed
    // 500 becomes 300; in edit mode the entry is ignored in favour of the count from the mat list.
    const int value = m_spinner->getValue().toInt();
    const int kept = m_newMode ? std::clamp(value, 1, kMostPages) : sides;
    // The corrected count is written back so that the spinner shows the same number that the
    // caller stores, and only when it differs.
    if (kept != value)
        m_spinner->setValue(kept);
    return kept;
}

void AlbumSetup::backFromPageThree()
{
    // Going back stores the corrected count too, but does not compare it with m_maxPages; that
    // happens in finish().
    setMapNewAlbumSelections(QStringLiteral("inital_num_pages"), QString::number(spinnerValue()));
    showPage(2);
}

} // namespace orvella
