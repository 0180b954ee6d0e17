/*
 * Shows and edits the logo settings of one OrderOverlays in a modal dialog. The constructor builds
 * the combo boxes and text fields and files them by key in m_choices and m_texts. Edits go to the
 * model as they are made, and refresh carries the model's values and enabled states back to the
 * fields. m_refreshing keeps the signals raised by that copying from being taken for edits.
 */
#include "order/ui/OrderOverlaysPanel.h"

#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "order/OrderOverlays.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvella {

namespace {

constexpr int DIALOG_WIDTH = 400;
// The detailed form is 21 pixels taller, 348 against 327, as it has the extra Logo Shadow row.
constexpr int DETAILED_HEIGHT = 348;
constexpr int STANDARD_HEIGHT = 327;

} // namespace

// The overlays are held by reference and must outlive the dialog. Whether there is a shadow row is
// settled here, once.
OrderOverlaysPanel::OrderOverlaysPanel(OrderOverlays &overlays, QWidget *owner)
    : QDialog(owner)
    , m_overlays(overlays)
{
    setWindowTitle(QStringLiteral("Overlays"));
    setModal(true);
    m_overlays.applyDefaults();

    const bool detailed = overlays.isDetailed();
    auto *layout
        = new TableLayout({10, TableLayout::FILL, 10},
                          {10, TableLayout::PREFERRED, 10, TableLayout::FILL, 10, TableLayout::PREFERRED, 10},
                          this);

    auto addChoice
        = [this](QWidget *parent, TableLayout *grid, int row, const QString &label, const char *key) {
              const QString name = QString::fromLatin1(key);
              grid->addWidget(new QLabel(label, parent), QStringLiteral("0,%1").arg(row));
              auto *box = new QComboBox(parent);
              box->addItems(m_overlays.getChoices(name));
              grid->addWidget(box, QStringLiteral("2,%1").arg(row));
              m_choices.insert(name, box);
              // Connected only after addItems, because filling an empty combo box selects its
              // first entry and emits this signal, which would overwrite the stored value.
              connect(box, &QComboBox::currentIndexChanged, this, [this, name] { choiceChanged(name); });
          };
    auto addText
        = [this](QWidget *parent, TableLayout *grid, int row, const QString &label, const char *key) {
              const QString name = QString::fromLatin1(key);
              grid->addWidget(new QLabel(label, parent), QStringLiteral("0,%1").arg(row));
              auto *field = new QLineEdit(parent);
              grid->addWidget(field, QStringLiteral("2,%1").arg(row));
              m_texts.insert(name, field);
              connect(field, &QLineEdit::textChanged, this, [this, name](const QString &text) {
                  if (!m_refreshing)
                      m_overlays.setValue(name, text);
              });
          };

    auto *typeRow = new QWidget(this);
    auto *typeGrid
        = new TableLayout({TableLayout::PREFERRED, 5, TableLayout::FILL}, {TableLayout::PREFERRED}, typeRow);
    addChoice(typeRow, typeGrid, 0, QStringLiteral("Logo Type: "), OrderOverlays::TYPE);
    layout->addWidget(typeRow, QStringLiteral("1,1"));

    m_details = new QGroupBox(QStringLiteral("Personalized Logo Information"), this);
    QList<double> rows;
    const int rowCount = detailed ? 7 : 6;
    // Each field takes two grid rows, itself and a gap of 5, so fields stand at even rows: seven
    // fields make rows 0 to 13 with the shadow at 12, and six end with the color at 10.
    for (int row = 0; row < rowCount; ++row)
        rows << TableLayout::PREFERRED << 5;
    auto *details = new TableLayout({TableLayout::PREFERRED, 5, TableLayout::FILL}, rows, m_details);
    addText(m_details, details, 0, QStringLiteral("Text Line 1:"), OrderOverlays::TEXT_LINE_1);
    addText(m_details, details, 2, QStringLiteral("Text Line 2:"), OrderOverlays::TEXT_LINE_2);
    addChoice(m_details, details, 4, QStringLiteral("Logo Application:"), OrderOverlays::APPLICATION);
    addChoice(m_details, details, 6, QStringLiteral("Logo Position:"), OrderOverlays::POSITION);
    addChoice(m_details, details, 8, QStringLiteral("Logo Style:"), OrderOverlays::STYLE);
    addChoice(m_details, details, 10, QStringLiteral("Logo Color:"), OrderOverlays::COLOR);
    if (detailed)
        addChoice(m_details, details, 12, QStringLiteral("Logo Shadow:"), OrderOverlays::SHADOW);
    layout->addWidget(m_details, QStringLiteral("1,3"));

    auto *save = new QPushButton(QStringLiteral("Save & Close"), this);
    save->setObjectName(QString::fromLatin1(SAVE_AND_CLOSE));
    connect(save, &QPushButton::clicked, this, [this] { saveAndClose(); });
    layout->addWidget(save, QStringLiteral("1,5,r,c"));

    resize(DIALOG_WIDTH, detailed ? DETAILED_HEIGHT : STANDARD_HEIGHT);
    refresh();
}

void OrderOverlaysPanel::show(QWidget *owner, OrderOverlays &overlays)
{
    OrderOverlaysPanel dialog(overlays, owner);
    if (owner)
        dialog.move(WidgetUtils::getLocationRelativeTo(&dialog, owner));
    // Returns only once the dialog is closed, so the dialog can live on the stack.
    dialog.exec();
}

void OrderOverlaysPanel::install()
{
    OrderOverlays::setPresenter(&OrderOverlaysPanel::show);
}

void OrderOverlaysPanel::choiceChanged(const QString &key)
{
    if (m_refreshing)
        return;
    const QComboBox *box = m_choices.value(key);
    // Index -1 means no choice and is stored as a null text, which refresh turns back into -1.
    m_overlays.setValue(key, box->currentIndex() < 0 ? QString() : box->currentText());
    refresh();
}

void OrderOverlaysPanel::refresh()
{
    m_refreshing = true;
    for (auto entry = m_choices.cbegin(); entry != m_choices.cend(); ++entry) {
        const QString value = m_overlays.getValue(entry.key());
        entry.value()->setCurrentIndex(value.isNull() ? -1 : entry.value()->findText(value));
    }
    for (auto entry = m_texts.cbegin(); entry != m_texts.cend(); ++entry) {
        const QString value = m_overlays.getValue(entry.key());
        // setText would move the cursor to the end, so a field that already holds the value is
        // left alone.
        if (entry.value()->text() != value)
            entry.value()->setText(value);
    }
    m_refreshing = false;

    // Must come before the block below, as it sets the whole group and would undo the single
    // settings made there.
    WidgetUtils::enableEntireComponent(m_details, m_overlays.isPersonalizedEnabled());
    if (m_overlays.isDetailed() && m_overlays.isPersonalizedEnabled()) {
        const bool digital = m_overlays.areApplicationOptionsEnabled();
        // The shadow box exists only in the detailed form; the isDetailed test above keeps this
        // loop from reaching a null pointer.
        for (const char *key :
             {OrderOverlays::COLOR, OrderOverlays::POSITION, OrderOverlays::STYLE, OrderOverlays::SHADOW})
            m_choices.value(QString::fromLatin1(key))->setEnabled(digital);
    }
}

// All texts are written again, so fields that were never edited reach the model too; the choices
// were stored as they changed. accept ends the exec in show.
void OrderOverlaysPanel::saveAndClose()
{
    for (auto entry = m_texts.cbegin(); entry != m_texts.cend(); ++entry)
        m_overlays.setValue(entry.key(), entry.value()->text());
    hide();
    accept();
}

} // namespace orvella
