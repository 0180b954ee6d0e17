/*
 * Runs the dialog that creates a composite. Construction works out the proposals in setDefaults
 * and then lays out the fields with them in buildDisplay. The Create button and the Enter key both
 * lead to createComposite, which validates the fields, builds and describes a canvas, stores
 * changed proposals in the project's preferences and passes the canvas to the designer. The
 * m_default values link the two halves: they fill the fields at first and later tell whether the
 * user's entries differ. Derived dialogs can supply their own texts, canvas and createComposite.
 */
#include "templates/ui/CreateNewComposite.h"

#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/UiUtils.h"
#include "base/settings/SystemPlatform.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "framework/TableLayout.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/ProjectPreferences.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

namespace orvella {

namespace {

// The name without what follows its last ".".
QString newCompositeWithoutExtension(const QString &name)
{
    // Only the last dot counts: "Sky.v2.comp" becomes "Sky.v2", and a name without a dot is
    // returned whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

} // namespace

void CreateNewComposite::open(TemplateDesigner &designer, QWidget *owner, ImageProject &project,
                              const QString &widthText, const QString &heightText)
{
    openModally<CreateNewComposite>(designer, owner, project, widthText, heightText);
}

// Delegates to the protected constructor with this dialog's own heading and note; a dialog built
// on this one passes others there.
CreateNewComposite::CreateNewComposite(TemplateDesigner &designer, QWidget *owner, ImageProject &project,
                                       const QString &widthText, const QString &heightText)
    : CreateNewComposite(designer, owner, project, widthText, heightText,
                         {QStringLiteral("<html><font size=5>Create New Composite Image"),
                          QStringLiteral("<html>*Estimate the biggest print you plan on making from this "
                                         "composite.You will still be able to order any size print from it.")})
{}

CreateNewComposite::CreateNewComposite(TemplateDesigner &designer, QWidget *owner, ImageProject &project,
                                       const QString &widthText, const QString &heightText, const Texts &texts)
    : QDialog(owner)
    , m_designer(designer)
    , m_project(project)
{
    buildDisplay(widthText, heightText, texts);
}

DigitalCanvas::Result CreateNewComposite::buildCanvas()
{
    return DigitalCanvas::newCanvas(&m_project, &m_designer);
}

// Must run before the fields are built, since they start with these values. Without preferences,
// or with empty ones, the proposals are "Composite", 10 and 8.
void CreateNewComposite::setDefaults()
{
    const ProjectPreferences *preferences = m_project.getProjectPreferences();
    const QString remembered = preferences ? preferences->getUserCompositeName() : QString();
    QString base = QStringLiteral("Composite");
    if (!remembered.isEmpty()) {
        const qsizetype underscore = remembered.lastIndexOf(QLatin1Char('_'));
        // A numeric ending is taken as a counter from an earlier proposal and cut off, so
        // "Beach_002" counts on from "Beach" instead of growing into "Beach_002_001". "Beach_old"
        // stays whole, and so does "_5", whose underscore is at position 0.
        const bool counted = underscore > 0
                             && NumberText::toInt(remembered.mid(underscore + 1), NumberText::Whole::DigitsOnly);
        base = counted ? remembered.left(underscore) : remembered;
    }
    QSet<QString> names;
    // Names in the trash count as taken too, so the proposal does not match a trashed composite.
    for (const auto &list : {m_project.getList(), m_project.getTrashList()}) {
        for (const std::shared_ptr<ImageData> &image : list)
            names.insert(image->getName());
    }
    QString candidate = base;
    // The bare base is tried first, then numbers padded to three digits. With "Composite.comp" and
    // "Composite_001.comp" present, the proposal is "Composite_002". The padding is a minimum
    // width, so 1000 simply takes four digits.
    for (int k = 1; names.contains(candidate + QStringLiteral(".comp")); ++k)
        candidate = base + QLatin1Char('_') + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
    m_defaultName = candidate;
    const QString width = preferences ? preferences->getCompositeLastUsedWidth() : QString();
    const QString height = preferences ? preferences->getCompositeLastUsedHeight() : QString();
    m_defaultWidth = width.isEmpty() ? QStringLiteral("10") : width;
    m_defaultHeight = height.isEmpty() ? QStringLiteral("8") : height;
}

void CreateNewComposite::buildDisplay(const QString &widthText, const QString &heightText, const Texts &texts)
{
    setDefaults();
    const bool mac = SystemPlatform::isMac();
    setWindowTitle(QStringLiteral("New Composite"));
    setModal(true);
    // The "*Height:" column and the note's row take their Mac OS sizes everywhere: the label and the
    // note's two lines need them in this program's font.
    auto *layout = new TableLayout({10, 75, 5, 40, 15, 55, 5, 40, 5, 40, TableLayout::FILL, 10},
                                   {10, 40, 15, 22, 15, 22, 15, 45, 20, 28, 10}, this);
    // The constraint gives the first column and row, then the last column and row, counted from 0;
    // "1,1,10,1" spans everything between the two 10 wide border columns. Two numbers alone name a
    // single cell.
    layout->addWidget(new QLabel(texts.heading, this),
                      QStringLiteral("1,1,10,1"));
    auto *nameLabel = new QLabel(QStringLiteral("Name :"), this);
    nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(nameLabel, QStringLiteral("1,3"));
    m_nameField = new QLineEdit(m_defaultName, this);
    layout->addWidget(m_nameField, QStringLiteral("3,3,9,3"));
    auto *widthLabel = new QLabel(QStringLiteral("*Width:"), this);
    widthLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(widthLabel, QStringLiteral("1,5"));
    // The designer's commands propose an empty size where they mean none.
    m_widthField = new QLineEdit(widthText.isEmpty() ? m_defaultWidth : widthText, this);
    layout->addWidget(m_widthField, QStringLiteral("3,5"));
    auto *heightLabel = new QLabel(QStringLiteral("*Height:"), this);
    heightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(heightLabel, QStringLiteral("5,5"));
    m_heightField = new QLineEdit(heightText.isEmpty() ? m_defaultHeight : heightText, this);
    layout->addWidget(m_heightField, QStringLiteral("7,5"));
    auto *note = new QLabel(texts.note, this);
    note->setWordWrap(true);
    layout->addWidget(note, QStringLiteral("1,7,10,7"));

    auto *buttons = new QWidget(this);
    auto *buttonLayout = new TableLayout({0.5, 100, 10, 140, 0.5}, {TableLayout::FILL}, buttons);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttonLayout->addWidget(cancel, QStringLiteral("1,0"));
    auto *create = new QPushButton(QStringLiteral("Create Composite"), buttons);
    // Buttons in a dialog are auto-default unless told otherwise, and would take over the default
    // role when focused. Turning that off for both keeps Create Composite the default even while
    // Cancel has the focus.
    create->setAutoDefault(false);
    cancel->setAutoDefault(false);
    create->setDefault(true);
    // createComposite is virtual, so the click reaches the override of a derived dialog.
    connect(create, &QPushButton::clicked, this, &CreateNewComposite::createComposite);
    buttonLayout->addWidget(create, QStringLiteral("3,0"));
    layout->addWidget(buttons, QStringLiteral("1,9,10,9"));

    // With the proposals selected, typing in a field replaces its text instead of adding to it.
    for (QLineEdit *field : {m_nameField, m_widthField, m_heightField})
        field->selectAll();
    // The size is fixed before the move, because the placement over the owner is worked out from
    // size(). The rows above add up to 242, which both heights leave room for.
    setFixedSize(WIDTH, mac ? 270 : HEIGHT);
    if (parentWidget())
        move(UiUtils::getLocationRelativeTo(size(), parentWidget()->window()->frameGeometry()));
}

void CreateNewComposite::keyPressEvent(QKeyEvent *event)
{
    // Enter anywhere in the dialog creates, as the dialog's own key binding does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returns without passing the key on, so the default handling of QDialog does not press
        // the default button as well.
        createComposite();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CreateNewComposite::warn(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(this, message, title, UserDialogs::WARNING_MESSAGE);
}

// All checks on the entries come before buildCanvas, so a refused entry leaves no canvas behind
// and the fields keep what was typed.
void CreateNewComposite::createComposite()
{
    QString name = m_nameField->text().trimmed();
    if (name.isEmpty())
        return warn(QStringLiteral("Enter Name"), QStringLiteral("Please enter in a name for the new composite."));
    if (FileUtils::containsSpecialCharacter(name))
        return warn(QStringLiteral("No Special Characters"),
                    QStringLiteral("<html>Please do not use any of the following characters:<br><br>\\ &nbsp; / &nbsp; "
                                   ": &nbsp; * &nbsp; ? &nbsp; &quot; &nbsp; &lt; &nbsp; &gt; &nbsp; | &nbsp; "
                                   "~<br><br> in the image name."));
    // At least one letter, digit or underscore is required: "---" is refused, "-1-" passes.
    static const QRegularExpression wordCharacter(QStringLiteral("\\w"));
    if (!name.contains(wordCharacter))
        return warn(QStringLiteral("Choose Different Name"),
                    QStringLiteral("<html>The name you have chosen is illegal. Names <p>must contain more then just "
                                   "punctuation."));
    // From here on the name has no extension, and this shortened form is what gets compared,
    // written and remembered: "Beach.comp" is handled as "Beach".
    name = newCompositeWithoutExtension(name);
    for (const QString &id : m_project.getAllImageNames()) {
        const std::shared_ptr<ImageData> image = m_project.getImageData(id);
        // Extensions and case are both ignored, so "beach" clashes with an image called
        // "Beach.jpg", not just with another composite. Ids that yield no image are skipped.
        if (image && newCompositeWithoutExtension(image->getName()).compare(name, Qt::CaseInsensitive) == 0)
            return warn(QStringLiteral("Choose Different Name"),
                        QStringLiteral("<html>The name you have chosen is already used by another <p>image in this "
                                       "project. Please choose a different name"));
    }
    const QString widthText = m_widthField->text().trimmed();
    const std::optional<double> width = NumberText::toDouble(widthText);
    // Text that is no number and values below 1 are refused alike; 1 itself is accepted.
    if (!width || *width < 1.0)
        return warn(QStringLiteral("Numbers Only"),
                    QStringLiteral("<html>Please enter in numbers greater<p> then 1 for the width and height"));
    const QString heightText = m_heightField->text().trimmed();
    const std::optional<double> height = NumberText::toDouble(heightText);
    if (!height || *height < 1.0)
        return warn(QStringLiteral("Numbers Only"),
                    QStringLiteral("<html>Please enter in numbers greater<p> than 1 for the width and height"));

    DigitalCanvas::Result made = buildCanvas();
    // The error text is escaped because these warnings carry HTML, where a "<" in a message would
    // be read as markup.
    if (!made)
        return warn(QStringLiteral("Unable to Create Composite"), made.errorMessage().toHtmlEscaped());
    std::unique_ptr<DigitalCanvas> canvas = std::move(made).value();
    canvas->setCanvasWidth(*width);
    canvas->setCanvasHeight(*height);
    canvas->setDescription(name);
    // The description is written while the canvas still belongs to this method. On failure the
    // canvas is flushed and then destroyed on return, the designer keeps the canvas it had, and
    // the dialog stays open.
    const IoStatus described = canvas->writeDescriptionFile();
    if (!described) {
        canvas->flush();
        return warn(QStringLiteral("Unable to Create Composite"), described.errorMessage().toHtmlEscaped());
    }
    ProjectPreferences *preferences = m_project.getProjectPreferences();
    // Compares with the remembered defaults, not with the texts the dialog was opened with. If it
    // was opened with width 12 while 10 is remembered, accepting it unchanged still stores 12. The
    // sizes are kept as typed, not as parsed numbers.
    if (preferences && (name != m_defaultName || heightText != m_defaultHeight || widthText != m_defaultWidth)) {
        preferences->setUserCompositeName(name);
        preferences->setCompositeLastUsedHeight(heightText);
        preferences->setCompositeLastUsedWidth(widthText);
        preferences->savePreferences();
    }
    // Ownership passes to the designer here, so the canvas must not be used through the local
    // pointer afterwards. Closing comes last, once nothing can be refused any more.
    m_designer.setCanvas(std::move(canvas));
    accept();
}

} // namespace orvella
