// The option pages: proof sizes and sets, proof options, portfolio options, event information and
// the group of images.

#include "proofing/ui/Proofing.h"

#include "base/Question.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "framework/TableLayout.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/BasicProofCatalog.h"
#include "proofing/ProofOrder.h"
#include "proofing/ui/ProofingGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace orvella {

namespace {

// Columns 0 and 8 are side margins, so a cell such as "1,19,7,19" spans the whole width between
// them. Column 3 takes the spare width; columns 1 and 2 keep their preferred size. The cell
// strings count on this order, so adding or removing a column would shift the controls of each
// page that uses the list.
const QList<double> kProofingColumns{10,
                                     TableLayout::PREFERRED,
                                     TableLayout::PREFERRED,
                                     TableLayout::FILL,
                                     TableLayout::PREFERRED,
                                     TableLayout::PREFERRED,
                                     TableLayout::PREFERRED,
                                     5,
                                     10};

// Entry 0 is the word Year and 13 numbers follow: in 2024 they run from 2014 to 2026, worked out
// anew from the system date on each call.
QStringList proofingEventYears()
{
    // Ten years back and two ahead, so that a current event date can be entered.
    QStringList years{QStringLiteral("Year")};
    const int current = QDate::currentDate().year();
    for (int year = current - 10; year <= current + 2; ++year)
        years << QString::number(year);
    return years;
}

} // namespace

// ---- Page 2 ----------------------------------------------------------------------------------

QWidget *Proofing::buildProofingOptions()
{
    // Builds one of two forms. A partner lab gets the fixed table of sizes below; otherwise the
    // sizes come from the catalogue, and that path needs m_catalog to be set. The page has no
    // parent yet, so it belongs to the caller.
    auto *page = new QWidget();
    // The fill row follows the form. The partner lab's empty row 18 takes the spare height and
    // holds the button row at the bottom, while the other form gives that height to row 4, where
    // the scrolling list stands.
    ProofingGrid grid(page, kProofingColumns, 19, m_partnerLab ? 18 : 4);
    grid.add(new QLabel(title(QStringLiteral("Proofing Options")), page), QStringLiteral("1,1"));
    grid.add(new QLabel(QStringLiteral("<html><font size=4>Please select your proofing options below:"), page),
                    QStringLiteral("1,2,3,2"));
    auto *sizes = new QButtonGroup(page);
    if (m_partnerLab) {
        // The rows step by two so that finish turns the even ones between them into gaps. A null
        // size marks the portfolio entry, which stands for an order type and not for a print size.
        const struct
        {
            const char *text;
            const char *name;
            const char *size;
            int row;
        } rows[] = {{"3.5x5 proofs", "3.5x5proofs", "3.5x5", 5},
                    {"4x5 proofs", "4x5proofs", "4x5", 7},
                    {"4x6 proofs", "4x6proofs", "4x6", 9},
                    {"5x7 proofs", "5x7proofs", "5x7", 11},
                    {"5x5 proofs (only available for square images)", "5x5proofs", "5x5", 13},
                    {"Proof Portfolio", "portfolioproofs", nullptr, 15}};
        for (const auto &row : rows) {
            auto *button = new QRadioButton(QString::fromLatin1(row.text), page);
            button->setObjectName(QString::fromLatin1(row.name));
            // A size button also needs the order not to be a proof book: with "4x6" stored on a
            // proof book order, only the portfolio button is checked.
            button->setChecked(row.size ? !m_order->isProofBookOrder()
                                              && m_order->getOrderSize() == QLatin1String(row.size)
                                        : m_order->isProofBookOrder());
            sizes->addButton(button);
            connect(button, &QRadioButton::clicked, this, [this, button] { actionPerformed(button); });
            grid.add(button, QStringLiteral("1,%1,3,%1").arg(row.row));
        }
    } else {
        auto *list = new QWidget();
        auto *listGrid = new TableLayout({TableLayout::FILL}, {}, list);
        // If the catalogue gives no list, an empty vector takes its place and the page is still
        // built, with no size to pick.
        const std::vector<BasicProofCatalog::ProofSize> offered
            = m_catalog->getProofSizes().value_or(std::vector<BasicProofCatalog::ProofSize>());
        for (std::size_t i = 0; i < offered.size(); ++i) {
            const BasicProofCatalog::ProofSize &size = offered.at(i);
            // Each size adds a gap row and a button row, so entry i stands in row 2 * i + 1: the
            // first in row 1, the third in row 5.
            listGrid->insertRow(listGrid->rowCount(), 5);
            listGrid->insertRow(listGrid->rowCount(), TableLayout::PREFERRED);
            // The note is added only when it is not null: "4x6" alone reads "4x6 proofs", and with
            // the note "matte" it reads "4x6 proofs: matte".
            auto *button = new QRadioButton(
                size.description
                    + (size.note.isNull() ? QStringLiteral(" proofs") : QStringLiteral(" proofs: ") + size.note),
                list);
            button->setObjectName(size.description + QLatin1Char('?') + size.id);
            button->setProperty("actionCommand", QStringLiteral("radioButton"));
            button->setChecked(m_order->getOrderSize() == size.description);
            sizes->addButton(button);
            connect(button, &QRadioButton::clicked, this, [this, button] { actionPerformed(button); });
            listGrid->addWidget(button, QStringLiteral("0,%1").arg(2 * i + 1));
        }
        auto *scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(list);
        grid.add(scroll, QStringLiteral("1,4,7,4"));
    }

    auto *sets = new QWidget(page);
    auto *setsGrid = new TableLayout({TableLayout::PREFERRED, 60, TableLayout::FILL}, {TableLayout::PREFERRED}, sets);
    setsGrid->addWidget(new QLabel(QStringLiteral("<html><font size=4>Number of proof sets : "), sets),
                        QStringLiteral("0,0"));
    m_setsField = new QLineEdit(QString::number(m_order->getQuantity()), sets);
    m_setsField->setObjectName(QStringLiteral("proofsets"));
    setsGrid->addWidget(m_setsField, QStringLiteral("1,0"));
    grid.add(sets, m_partnerLab ? QStringLiteral("1,17,7,17") : QStringLiteral("1,6,7,6"));
    grid.add(buttonRow(page,
                              QStringLiteral("close"),
                              QStringLiteral("buildpageone"),
                              QStringLiteral("Next >"),
                              QStringLiteral("proofingoptionsnext")),
                    QStringLiteral("1,19,7,19"));
    grid.finish();
    return page;
}

void Proofing::proofingOptionsNext()
{
    // Checks and stores the number of sets, then picks the next page by order type. An empty
    // field, "2.5", "two" or a number too large for int makes toInt report failure, a missing
    // field leaves whole false, and "0" or "-3" fails the second test. In these cases the order
    // keeps its old quantity and no new page is shown.
    bool whole = false;
    const int sets = m_setsField ? m_setsField->text().toInt(&whole, 10) : 0;
    if (!whole || sets <= 0) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("<html>Please use whole numbers greater than 0 <p>for the number "
                                                 "of sets of proofs you would <p>like to order."),
                                  QStringLiteral("Use Whole Numbers"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    m_order->setQuantity(sets);
    showPage(m_order->isProofBookOrder() ? buildPortfolioOptions() : buildStandardProofInfo());
}

// ---- Page 3a ---------------------------------------------------------------------------------

QWidget *Proofing::buildStandardProofInfo()
{
    auto *page = new QWidget();
    // Row 18 holds nothing and takes the spare height, which keeps the button row at the bottom.
    // Without a partner lab, rows 12 to 17 hold nothing either and shrink to gaps.
    ProofingGrid grid(page, kProofingColumns, 19, 18);
    grid.add(new QLabel(title(QStringLiteral("Proof Options")), page), QStringLiteral("1,1,3,1"));
    grid.add(new QLabel(QStringLiteral("<html><font size=4>Digital Frame :"), page), QStringLiteral("1,3,2,3"));
    QStringList frames;
    // The frame names have three sources: the fixed partner lab list, the catalogue's
    // descriptions, or a single notice when the catalogue gives no list. The partner lab test
    // comes first, so m_catalog is not used in that case and may be null.
    if (m_partnerLab) {
        frames = {QStringLiteral("No Frame on this order"),
                  QStringLiteral("Gold"),
                  QStringLiteral("Black"),
                  QStringLiteral("Charcoal"),
                  QStringLiteral("Silver"),
                  QStringLiteral("Red"),
                  QStringLiteral("Blue"),
                  QStringLiteral("Torn edged on black"),
                  QStringLiteral("Torn edged on white"),
                  QStringLiteral("1/4 inch Black Border"),
                  QStringLiteral("1/4 inch White Border")};
    } else if (const auto offered = m_catalog->getDigitalFrames()) {
        frames << QString("");
        for (const BasicProofCatalog::DigitalFrame &frame : *offered)
            frames << frame.description;
    } else {
        frames << QStringLiteral("No Frame Options Available");
    }
    grid.add(addCombo(page, QStringLiteral("digitalframe"), frames, m_order->getDigitalFrameType()),
                    QStringLiteral("3,3,7,3"));

    grid.add(new QLabel(QStringLiteral("<html><font size=4>Text On Prints:"), page), QStringLiteral("1,5,2,5"));
    // Ties each box to the order's current flag, the catalogue id that makes the box available and
    // the setter that takes the id. The table is built for both kinds of lab, hence the null tests
    // on m_catalog; without a catalogue the ids are null strings.
    const struct
    {
        const char *text;
        const char *name;
        bool checked;
        QString id;
        void (ProofOrder::*store)(const QString &);
    } boxes[] = {
        {"Insert Studio Logo",
         "stdinsertstudiologo",
         m_order->getInsertStudioLogo(),
         m_catalog ? m_catalog->getStudioLogoId() : QString(),
         &ProofOrder::setStudioLogoId},
        {"Insert File Name",
         "stdinsertfilename",
         m_order->getInsertProofFileName(),
         m_catalog ? m_catalog->getFileNameId() : QString(),
         &ProofOrder::setFileNameId},
        {"Insert \"Proof\" Watermark",
         "stdinsertproofwatermark",
         m_order->getUseWatermark(),
         m_catalog ? m_catalog->getWatermarkId() : QString(),
         &ProofOrder::setWatermarkId},
    };
    int row = 7;
    for (const auto &entry : boxes) {
        QCheckBox *box = addCheckBox(page, QString::fromLatin1(entry.text), QString::fromLatin1(entry.name), entry.checked);
        // For a partner lab the boxes stay as addCheckBox made them. Otherwise a null id disables
        // the box, and a non-null one goes to the order right here, while the page is being built
        // and whether or not the box is checked.
        if (!m_partnerLab) {
            box->setEnabled(!entry.id.isNull());
            if (!entry.id.isNull())
                (m_order.get()->*entry.store)(entry.id);
        }
        grid.add(box, QStringLiteral("2,%1,7,%1").arg(row));
        // The boxes take rows 7, 9 and 11. A fourth entry would land in row 13, where the partner
        // lab form has its finishing services heading.
        row += 2;
    }
    if (m_partnerLab) {
        grid.add(new QLabel(QStringLiteral("<html><font size=4>Finishing Services :"), page),
                        QStringLiteral("1,13,3,13"));
        grid.add(addCheckBox(page,
                                    QStringLiteral("Lustre Coating"),
                                    QStringLiteral("stdlustrecoating"),
                                    m_order->getUseLustreCoating()),
                        QStringLiteral("2,15,7,15"));
        grid.add(addCheckBox(page,
                                    QStringLiteral("Small Print Texture"),
                                    QStringLiteral("stdsmallprinttexture"),
                                    m_order->getUseSmallPrintTexture()),
                        QStringLiteral("2,17,7,17"));
    }
    grid.add(buttonRow(page,
                              QStringLiteral("close"),
                              QStringLiteral("stdshowbuildpagetwo"),
                              QStringLiteral("Next >"),
                              QStringLiteral("stdshowselectimages")),
                    QStringLiteral("1,19,7,19"));
    grid.finish();
    return page;
}

// ---- Page 3b ---------------------------------------------------------------------------------

QWidget *Proofing::buildPortfolioOptions()
{
    auto *page = new QWidget();
    ProofingGrid grid(page, kProofingColumns, 18, 17);
    grid.add(new QLabel(title(QStringLiteral("Portfolio Options")), page), QStringLiteral("1,1,3,1"));
    const auto label = [&](const QString &text, const QString &cell) {
        grid.add(new QLabel(text, page), cell);
    };
    label(QStringLiteral("Sheet Size :"), QStringLiteral("1,4"));
    grid.add(addCombo(page,
                             QStringLiteral("proofsheetsize"),
                             {QStringLiteral("8x10"), QStringLiteral("10x13")},
                             m_order->getProofBookSheetSize()),
                    QStringLiteral("2,4"));
    label(QStringLiteral("Images Per Sheet :"), QStringLiteral("1,6"));
    grid.add(addCombo(page,
                             QStringLiteral("imagespersheet"),
                             {QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("12")},
                             m_order->getProofBookImagesPerPage()),
                    QStringLiteral("2,6"));
    label(QStringLiteral("Background Color :"), QStringLiteral("1,8"));
    grid.add(addCombo(page,
                             QStringLiteral("proofbackgroundcolor"),
                             {QStringLiteral("Black"), QStringLiteral("White"), QStringLiteral("Image")},
                             m_order->getPoofBookBackgroundColor()),
                    QStringLiteral("2,8"));
    label(QStringLiteral("Background Image:"), QStringLiteral("1,10"));
    m_backgroundImage = addCombo(page, QStringLiteral("proofbackgroundimage"), {}, QString());
    grid.add(m_backgroundImage, QStringLiteral("2,10,5,10"));
    const bool image = m_order->getPoofBookBackgroundColor() == QLatin1String("Image");
    m_backgroundImage->setEnabled(image);
    if (image) {
        // Before the addItem, count() is the index the record is about to get. Null records are
        // skipped, so this can differ from the place in the list: with A, null, B and B stored,
        // shown becomes 1.
        int shown = 0;
        for (const std::shared_ptr<ImageData> &record : m_project.getAllGroup().getImageDataList()) {
            if (!record)
                continue;
            if (record->getID() == m_order->getPoofBookBackgroundImage())
                shown = m_backgroundImage->count();
            m_backgroundImage->addItem(record->getName());
        }
        // Entry 0 is shown when the stored image is not in the list, and -1, no selection, is set
        // when there are no images. This block writes nothing to the order.
        m_backgroundImage->setCurrentIndex(m_backgroundImage->count() ? shown : -1);
    }
    label(QStringLiteral("Album Options :"), QStringLiteral("1,12"));
    m_albumOptions = addCombo(page, QStringLiteral("proofalbumoptions"), {}, QString());
    grid.add(m_albumOptions, QStringLiteral("2,12,5,12"));
    // Has to follow the assignment of m_albumOptions, because fillAlbumOptions returns at once
    // while that is null. The call can also write to the order, so building the page may change
    // the stored album option.
    fillAlbumOptions(m_order->getProofBookSheetSize());
    grid.add(addCheckBox(page,
                                QStringLiteral("<html>Print file names under images."),
                                QStringLiteral("proofprintfilenames"),
                                m_order->getProofBookInsertFileNames()),
                    QStringLiteral("2,14,7,14"));
    grid.add(addCheckBox(page,
                                QStringLiteral("<html>Print border around images."),
                                QStringLiteral("proofprintborder"),
                                m_order->getPrintBorderAroundImages()),
                    QStringLiteral("2,16,7,16"));
    grid.add(buttonRow(page,
                              QStringLiteral("close"),
                              QStringLiteral("proofshowpagetwo"),
                              QStringLiteral("Next >"),
                              QStringLiteral("showeventinformation")),
                    QStringLiteral("1,18,7,18"));
    grid.finish();
    return page;
}

void Proofing::fillAlbumOptions(const QString &sheetSize)
{
    // Swaps the album list for the one that goes with the sheet size and keeps the stored choice
    // if the new list has it. Without the combo neither the list nor the order is touched.
    if (!m_albumOptions)
        return;
    const QStringList options
        = sheetSize == QLatin1String("8x10")
              ? QStringList{QStringLiteral("Proof Sheets Only"),
                            QStringLiteral("Spiral Bound"),
                            QStringLiteral("Spiral Bound w/ Slip Cover")}
              : QStringList{QStringLiteral("Proof Sheets Only"),
                            QStringLiteral("Proof Sheets w/ Insert Pages"),
                            QStringLiteral("Spiral Bound"),
                            QStringLiteral("Eurohyde Cover w/ Insert Pages"),
                            QStringLiteral("Spiral Bound w/ Slip Cover")};
    m_albumOptions->clear();
    m_albumOptions->addItems(options);
    // The choice is looked up by its text because its place differs: Spiral Bound is entry 1 for
    // 8x10 and entry 2 otherwise.
    const int held = int(options.indexOf(m_order->getPoofBookAlbumOptions()));
    if (held >= 0) {
        m_albumOptions->setCurrentIndex(held);
    } else {
        m_albumOptions->setCurrentIndex(0);
        // A choice missing from the new list is replaced in the order too, so that the order
        // matches what the combo shows. With Eurohyde Cover w/ Insert Pages stored, a change to
        // 8x10 stores Proof Sheets Only. This method does not call saveOrder.
        m_order->setValue(QStringLiteral("album-options"), options.first());
    }
}

void Proofing::backgroundColourChosen(const QString &colour)
{
    // Rebuilds the image list for the new colour, then stores the colour. The list is emptied
    // whatever the colour, so choosing Image again does not add the names twice. Without the combo
    // only the colour is stored.
    if (m_backgroundImage) {
        m_backgroundImage->clear();
        m_backgroundImage->setEnabled(colour == QLatin1String("Image"));
        if (colour == QLatin1String("Image")) {
            QString chosenId;
            QString firstId;
            int shown = 0;
            for (const std::shared_ptr<ImageData> &record : m_project.getAllGroup().getImageDataList()) {
                if (!record)
                    continue;
                if (firstId.isNull())
                    firstId = record->getID();
                if (record->getID() == m_order->getPoofBookBackgroundImage()) {
                    chosenId = record->getID();
                    shown = m_backgroundImage->count();
                }
                m_backgroundImage->addItem(record->getName());
            }
            // When the stored image is not found, the first one is stored instead, which matches
            // entry 0 shown in the combo. An earlier choice survives a switch to Black and back,
            // because the other colours leave background-image alone here.
            if (chosenId.isNull() && !firstId.isNull())
                m_order->setValue(QStringLiteral("background-image"), firstId);
            m_backgroundImage->setCurrentIndex(m_backgroundImage->count() ? shown : -1);
        }
    }
    m_order->setValue(QStringLiteral("portBackgroundColor"), colour);
    saveOrder();
}

// ---- Page 4 ----------------------------------------------------------------------------------

QWidget *Proofing::buildEventInformation()
{
    auto *page = new QWidget();
    // Set before buildEventDetails runs, because that method makes the details widget a child of
    // m_eventPage.
    m_eventPage = page;
    ProofingGrid grid(page, kProofingColumns, 18, 17);
    grid.add(new QLabel(title(QStringLiteral("Event Information")), page), QStringLiteral("1,1,3,1"));
    auto *type = new QWidget(page);
    auto *typeGrid = new TableLayout({TableLayout::PREFERRED, TableLayout::PREFERRED, TableLayout::PREFERRED, TableLayout::FILL},
                                     {TableLayout::PREFERRED, TableLayout::PREFERRED},
                                     type);
    typeGrid->addWidget(new QLabel(QStringLiteral("<html><font size=4><b>Event type :"), type), QStringLiteral("0,0,l,t"));
    const bool wedding = m_order->getPoofBookEventType() == QLatin1String("Wedding");
    auto *group = new QButtonGroup(type);
    for (const auto &[text, name, column, on] : {std::tuple{"Wedding", "eventwedding", 0, wedding},
                                                 std::tuple{"Other", "eventother", 2, !wedding}}) {
        auto *button = new QRadioButton(QString::fromLatin1(text), type);
        button->setObjectName(QString::fromLatin1(name));
        button->setChecked(on);
        group->addButton(button);
        connect(button, &QRadioButton::clicked, this, [this, button] { actionPerformed(button); });
        typeGrid->addWidget(button, QStringLiteral("%1,1").arg(column));
    }
    typeGrid->addWidget(new QLabel(QStringLiteral("OR"), type), QStringLiteral("1,1"));
    grid.add(type, QStringLiteral("1,3,7,3"));
    m_eventDetails = buildEventDetails(wedding);
    // The span marks rows 5 to 16 as used, so finish leaves them at their preferred height.
    // eventTypeChosen relies on that when it puts another form into the same cell after this grid
    // object is gone.
    grid.add(m_eventDetails, QStringLiteral("1,5,7,16"));
    grid.add(buttonRow(page,
                              QStringLiteral("saveandclose"),
                              QStringLiteral("backtoportfoliooptions"),
                              QStringLiteral("Next >"),
                              QStringLiteral("saveordershowselectimages")),
                    QStringLiteral("1,18,7,18"));
    grid.finish();
    return page;
}

QWidget *Proofing::buildEventDetails(bool wedding)
{
    auto *details = new QWidget(m_eventPage);
    // The details have a grid of their own, with two fill columns and a 5-pixel gap between them.
    // Both forms put headings in rows 6, 10 and 14 and fields in rows 8, 12 and 16, so the lines
    // keep their places when the type changes. Row 17 stays empty and takes the spare height.
    ProofingGrid grid(details, {TableLayout::PREFERRED, TableLayout::FILL, 5, TableLayout::FILL, 10}, 17, 17);
    const auto heading = [&](const QString &text, int row) {
        grid.add(new QLabel(QStringLiteral("<html><font size=4><b>") + text, details),
                        QStringLiteral("1,%1,3,%1").arg(row));
    };
    if (wedding) {
        heading(QStringLiteral("Participant Last Name(s) :"), 6);
        grid.add(addField(details, QStringLiteral("participantslastnames"), m_order->value(QStringLiteral("last-name-one"))),
                        QStringLiteral("1,8"));
        grid.add(addField(details, QStringLiteral("participantslastnames2"), m_order->value(QStringLiteral("last-name-two"))),
                        QStringLiteral("3,8"));
        heading(QStringLiteral("Event Date :"), 10);
        auto *date = new QWidget(details);
        auto *dateGrid = new TableLayout({TableLayout::FILL, 5, TableLayout::FILL, 5, TableLayout::FILL}, {TableLayout::PREFERRED}, date);
        // Entry 0 is a heading, so from there on the index equals the day and, in the next list,
        // the month: January is entry 1.
        QStringList days{QStringLiteral("Day")};
        for (int day = 1; day <= 31; ++day)
            days << QString::number(day);
        QStringList months{QStringLiteral("Month")};
        for (int month = 1; month <= 12; ++month)
            months << QLocale(QLocale::English).monthName(month);
        dateGrid->addWidget(addCombo(date, QStringLiteral("eventmonthofyear"), months, m_order->getEventMonth()), QStringLiteral("0,0"));
        dateGrid->addWidget(addCombo(date, QStringLiteral("eventdayofmonth"), days, m_order->getEventDay()), QStringLiteral("2,0"));
        dateGrid->addWidget(addCombo(date, QStringLiteral("eventyear"), proofingEventYears(), m_order->getEventYear()),
                            QStringLiteral("4,0"));
        grid.add(date, QStringLiteral("1,12,3,12"));
        heading(QStringLiteral("Event Location :"), 14);
        auto *place = new QWidget(details);
        auto *placeGrid = new TableLayout({TableLayout::PREFERRED, TableLayout::FILL, 5, TableLayout::PREFERRED, TableLayout::PREFERRED},
                                          {TableLayout::PREFERRED},
                                          place);
        placeGrid->addWidget(new QLabel(QStringLiteral("City"), place), QStringLiteral("0,0"));
        placeGrid->addWidget(addField(place, QStringLiteral("eventcity"), m_order->value(QStringLiteral("portCity"))),
                             QStringLiteral("1,0"));
        placeGrid->addWidget(new QLabel(QStringLiteral("State"), place), QStringLiteral("3,0"));
        placeGrid->addWidget(addCombo(place, QStringLiteral("eventstate"), SystemUtils::getStateAbbreviations(),
                                      m_order->value(QStringLiteral("portState"))),
                             QStringLiteral("4,0"));
        grid.add(place, QStringLiteral("1,16,3,16"));
    } else {
        // Ties a heading and a field name to the order key that fills the field. The field goes
        // two rows below its heading, so row 6 puts it in "1,8,3,8".
        const struct
        {
            const char *text;
            const char *name;
            const char *key;
            int row;
        } lines[] = {{"Text Line One :", "eventtextline1", "portTextLine1", 6},
                     {"Text Line Two", "eventtextline2", "portTextLine2", 10},
                     {"Text Line Three:", "eventtextline3", "portTextLine3", 14}};
        for (const auto &line : lines) {
            heading(QString::fromLatin1(line.text), line.row);
            grid.add(addField(details, QString::fromLatin1(line.name), m_order->value(QString::fromLatin1(line.key))),
                            QStringLiteral("1,%1,3,%1").arg(line.row + 2));
        }
    }
    grid.finish();
    return details;
}

void Proofing::eventTypeChosen(bool wedding)
{
    const bool stored = m_order->getPoofBookEventType() == QLatin1String("Wedding");
    if (stored == wedding || !m_eventDetails)
        return;
    // The new form takes its values from the order, where each form has its own keys. Only the
    // type is changed here, so the values stored for the other form are still there after a switch
    // back.
    m_order->setValue(QStringLiteral("portType"), wedding ? QStringLiteral("Wedding") : QStringLiteral("Other"));
    saveOrder();
    // ProofingGrid created the layout with the page as its parent, and the cast relies on the
    // page's layout being that TableLayout.
    auto *layout = static_cast<TableLayout *>(m_eventPage->layout());
    QWidget *old = m_eventDetails;
    m_eventDetails = buildEventDetails(wedding);
    layout->addWidget(m_eventDetails, QStringLiteral("1,5,7,16"));
    // deleteLater waits until control is back in the event loop, so the old form is also hidden at
    // once to keep it from showing in the cell it shares with the new one.
    old->deleteLater();
    old->hide();
}

// ---- Page 5 ----------------------------------------------------------------------------------

QWidget *Proofing::buildSelectImages()
{
    auto *page = new QWidget();
    ProofingGrid grid(page, kProofingColumns, 14, 9);
    grid.add(new QLabel(title(QStringLiteral("Proof Image Information")), page), QStringLiteral("1,1,7,1"));
    grid.add(new QLabel(QStringLiteral("<html><font size=4>Select a group of images to order :"), page),
                    QStringLiteral("1,3,7,3"));
    // Cleared on each build because groupChosen turns a combo index into an entry of this vector,
    // so the two have to be filled together.
    m_offeredGroups.clear();
    QStringList names{QStringLiteral("Please Select A Group")};
    int selected = 0;
    for (const std::shared_ptr<ImageGroup> &group : m_project.getGroups()) {
        if (!group || group->getImageList().isEmpty())
            continue;
        m_offeredGroups.push_back(group);
        names << group->getGroupName();
        // The size after push_back is the combo index, as entry 0 is the prompt. With groups A, B
        // and C, where A is empty and C is stored, B and C are offered and selected becomes 2. It
        // stays 0 when the order's group is not offered.
        if (group == m_order->getOrderGroup())
            selected = int(m_offeredGroups.size());
    }
    m_groupCombo = addCombo(page, QStringLiteral("proofgroup"), names, QString());
    m_groupCombo->setCurrentIndex(selected);
    grid.add(m_groupCombo, QStringLiteral("2,5,6,5"));
    m_groupCount = new QLabel(page);
    grid.add(m_groupCount, QStringLiteral("1,7,7,7"));
    m_groupList = new QListWidget(page);
    m_groupList->setEnabled(false);
    grid.add(m_groupList, QStringLiteral("1,9,7,9"));
    grid.add(addWrappedCheckBox(page,
                                QStringLiteral("<html>Crop images best fit around the first crop mask for each image "
                                               "(this includes rotation)."),
                                QStringLiteral("cropimages"),
                                m_order->getCropImages()),
                    QStringLiteral("1,10,7,10"));
    // Reset first, since the pointer may still hold the combo of an earlier page. For
    // fillGroupControls a null pointer means that the page has no cover choice.
    m_coverCombo = nullptr;
    if (m_order->isProofBookOrder()) {
        grid.add(new QLabel(QStringLiteral("Cover image :"), page), QStringLiteral("1,12,r,f"));
        m_coverCombo = addCombo(page, QStringLiteral("proofcoverimage"), {}, QString());
        grid.add(m_coverCombo, QStringLiteral("2,12,6,12"));
    }
    // Runs once the list, the count label and any cover combo exist, because it writes to them.
    fillGroupControls();
    grid.add(buttonRow(page,
                              QStringLiteral("close"),
                              QStringLiteral("selectimagesback"),
                              QStringLiteral("Next >"),
                              QStringLiteral("selectimagesnext")),
                    QStringLiteral("1,14,7,14"));
    grid.finish();
    return page;
}

void Proofing::fillGroupControls()
{
    // Refills the controls from the group held by the order, not from the group combo, so the
    // order has to be updated before the call. Having no group gives an empty list and a count of
    // 0.
    const std::shared_ptr<ImageGroup> &group = m_order->getOrderGroup();
    const ImageGroup::ImageList images = group ? group->getImageDataList() : ImageGroup::ImageList();
    m_groupList->clear();
    int count = 0;
    for (const std::shared_ptr<ImageData> &image : images) {
        if (!image)
            continue;
        m_groupList->addItem(image->getName());
        ++count;
    }
    m_groupCount->setText(QStringLiteral("Images in group (%1)").arg(count));
    if (!m_coverCombo)
        return;
    m_coverCombo->clear();
    if (!group) {
        m_coverCombo->addItem(QStringLiteral("Please select a group first"));
        return;
    }
    // Entry 0 means no cover, so the first image gets index 1. coverChosen counts the images in
    // the same way, skipping null ones, and the two have to stay in step.
    m_coverCombo->addItem(QStringLiteral("No cover image"));
    int shown = 0;
    for (const std::shared_ptr<ImageData> &image : images) {
        if (!image)
            continue;
        if (image->getID() == m_order->getPoofBookCoverImage())
            shown = m_coverCombo->count();
        m_coverCombo->addItem(image->getName());
    }
    m_coverCombo->setCurrentIndex(shown);
}

void Proofing::groupChosen()
{
    // Takes the picked group into the order, or refuses it if it holds a composite image. The
    // check runs before setOrderGroup, so a refused group does not reach the order, and the image
    // list and cover combo can stay as they are.
    const int index = m_groupCombo->currentIndex();
    // Index 0 is the prompt and -1 is no selection; both take the group off the order.
    if (index <= 0) {
        m_order->setOrderGroup(nullptr);
        fillGroupControls();
        return;
    }
    const std::shared_ptr<ImageGroup> &group = m_offeredGroups.at(std::size_t(index - 1));
    for (const std::shared_ptr<ImageData> &image : group->getImageDataList()) {
        if (image && image->isCompositeImage()) {
            UiUtils::showMessageLater(
                this,
                QStringLiteral("<html>Warning: You have selected a group that has one or <p>more composite images "
                               "in it. Unfortunately you cannot <p>have composite images in a proof order. Please go "
                               "back <p>and remove the composite images from this group or <p>select a different "
                               "group."),
                QStringLiteral("No Composites Please"),
                UserDialogs::WARNING_MESSAGE);
            // Puts the combo back to the group the order still holds. With A, B and C offered and
            // B held, refusing C finds B at entry 1 and sets index 2. If the order has no group,
            // or one that is not offered, -1 leaves the combo without a selection.
            int previous = -1;
            for (std::size_t i = 0; i < m_offeredGroups.size(); ++i) {
                if (m_offeredGroups.at(i) == m_order->getOrderGroup())
                    previous = int(i) + 1;
            }
            m_groupCombo->setCurrentIndex(previous);
            return;
        }
    }
    m_order->setOrderGroup(group);
    fillGroupControls();
}

void Proofing::coverChosen()
{
    const std::shared_ptr<ImageGroup> &group = m_order->getOrderGroup();
    if (!group || !m_coverCombo)
        return;
    const int index = m_coverCombo->currentIndex();
    QString id("");
    if (index > 0) {
        // Turns the combo index back into an image by counting. The position is raised only for
        // images that are not null: with X, null, Y, index 2 gives Y. It equals the index at most
        // once, so the loop can run on after the match.
        int position = 0;
        for (const std::shared_ptr<ImageData> &image : group->getImageDataList()) {
            if (image && ++position == index)
                id = image->getID();
        }
    }
    m_order->setValue(QStringLiteral("cover-image"), id);
    saveOrder();
}

void Proofing::selectImagesNext()
{
    const std::shared_ptr<ImageGroup> &group = m_order->getOrderGroup();
    if (!group) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("<html>Please select a groups of images to order <p>from the "
                                                 "dropdown box."),
                                  QStringLiteral("Select Group"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    if (m_order->isProofBookOrder()) {
        const int count = int(group->getImageList().size());
        bool whole = false;
        const int perPage = m_order->getProofBookImagesPerPage().toInt(&whole, 10);
        // Asks only when the last sheet is partly filled: 20 images at 8 a sheet leave 20 % 8 = 4,
        // so there is room for 8 - 4 = 4 more, while 16 images raise no question. The test for a
        // positive number also keeps the remainder from dividing by zero, and a setting that is
        // not a number skips the question.
        if (whole && perPage > 0 && count % perPage != 0) {
            const IoResult<UserDialogs::Answer> answer
                = Question(
                      this,
                      QStringLiteral("Room for more"),
                      QStringLiteral(
                          "<html>Please Note: There is room on the last page of the <p>proof portfolio for ")
                          + QString::number(perPage - count % perPage)
                          + QStringLiteral(" more images. Do you want <p>to continue?"))
                      .kind(UserDialogs::INFORMATION_MESSAGE)
                      .options(UserDialogs::YES_NO_OPTION)
                      .buttons({QStringLiteral("No"), QStringLiteral("Yes")})
                      .defaultButton(1)
                      .ask();
            // Option 0 is the first button, No, and keeps the user on this page. Any other answer,
            // or a dialog that fails, goes on to the submit page.
            if (answer.ok() && answer.value().option == 0)
                return;
        }
    }
    showPage(buildSubmitOrder());
}

} // namespace orvella
