/*
 * Turns the open album into a summary, shows it in a dialog and saves it to a file.
 * getAlbumDescription collects the lines from the album's record, the company's catalogue, the
 * pages and the image list, in HTML or plain form. showSummary joins the HTML lines for the
 * dialog, whose buttons come back through actionPerformed; saving needs that dialog open, and
 * builds the plain lines afresh instead of reading them from the view. The finished bytes then go
 * to a worker, so the writing thread does not touch the album.
 */
#include "albumbuilder/AlbumMain.h"

#include "album/AlbumCompany.h"
#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "base/BackgroundWorker.h"
#include "base/FileUtils.h"
#include "base/PlainText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/SystemPlatform.h"
#include "framework/DialogDefaults.h"
#include "framework/DisposableDialog.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "widgets/SummaryFileChooser.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

#include <utility>

namespace orvella {

namespace {

// replaceLineBreaks inserts this exact text and replaceWithLineBreaks searches for it. Both take
// it from here, because a difference of one character would leave markup in the saved file.
const QString &summaryLineBreak()
{
    static const QString text = QStringLiteral("<br>&nbsp;&nbsp;&nbsp;");
    return text;
}

// The summary's heading: bold and larger in HTML, indented and followed by an empty line as text.
void addSummaryHeading(QStringList &lines, bool html, const QString &heading)
{
    if (html) {
        // The size 3 font is left open on purpose for the lines that follow, up to the next
        // heading.
        lines << QStringLiteral("<font size=4><b>") + heading + QStringLiteral("</b></font><font size=3>");
        return;
    }
    // Adds two entries to the list, where the HTML form adds one.
    lines << QStringLiteral("      ") + heading << QString(QStringLiteral(""));
}

// Outside text, HTML-escaped for the HTML form.
QString summaryText(bool html, const QString &value)
{
    return html ? value.toHtmlEscaped() : orEmpty(value);
}

// Multi-line imprinting: each line on a line of its own, indented; empty adds nothing.
QString replaceLineBreaks(bool html, const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("");
    // Escaping comes first; done after the breaks are inserted, it would turn their markup into
    // visible text.
    QString text = summaryText(html, value);
    // The pair "\r\n" is replaced before a lone "\r", else it would count as two breaks.
    // "Ann\r\nBob" becomes "Ann\nBob", and then a break, Ann, a break, Bob. The break in front
    // puts the first line below its label too.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return summaryLineBreak() + text.replace(QLatin1Char('\n'), summaryLineBreak());
}

// The summary file's form of a line: the HTML line breaks of the imprinting become real ones.
QString replaceWithLineBreaks(QString line)
{
    // Works on its own copy of the line. "Center Imprinting : " followed by the break and "Ann"
    // becomes the label, a new line, five spaces and "Ann".
    return line.replace(summaryLineBreak(), QStringLiteral("\n     "));
}

// The attribute of the catalogue entry the record names; empty when either is missing.
QString catalogueValue(const AlbumCompany::Table &table, const QString &id, const QString &attribute)
{
    if (id.isEmpty())
        return QStringLiteral("");
    const std::optional<AlbumCompany::Attributes> entry = AlbumCompany::findEntry(table, id);
    // An entry that lacks the attribute gives an empty text as well, so the summary line shows its
    // label alone.
    return entry ? entry->value(attribute, QStringLiteral("")) : QStringLiteral("");
}

// Writes the summary's file on a thread of its own and tells the person how it went.
class AlbumSummaryWriter final : public BackgroundWorker
{
public:
    // Takes the finished bytes rather than the album, so that nothing of the album is read on the
    // worker's thread.
    AlbumSummaryWriter(QWidget *owner, QString path, QByteArray bytes)
        : m_owner(owner)
        , m_path(std::move(path))
        , m_bytes(std::move(bytes))
    {}

protected:
    QVariant construct() override
    {
        // Success and failure are both reported from here, which is why the result handed back is
        // empty.
        const IoStatus written = FileUtils::writeFile(m_path, m_bytes);
        if (written) {
            UiUtils::showMessageLater(m_owner,
                                      QStringLiteral("Summary saved successfully!"),
                                      QStringLiteral("Success"),
                                      UserDialogs::INFORMATION_MESSAGE);
        } else {
            // The message is HTML, so the error text, which comes from outside, is escaped before
            // it is added.
            UiUtils::showMessageLater(
                m_owner,
                QStringLiteral("<html>There was a problem writing out the album <p>summary. Please try "
                               "again. If this problem persists, <p>please report it to Orvella "
                               "Inc.<p><p>")
                    + written.errorMessage().toHtmlEscaped(),
                QStringLiteral("Error writing file"),
                UserDialogs::ERROR_MESSAGE);
        }
        return QVariant();
    }

private:
    QWidget *m_owner; // handed to UiUtils only, which copes with its going
    const QString m_path;
    const QByteArray m_bytes;
};

} // namespace

QStringList AlbumMain::getAlbumDescription(bool html) const
{
    QStringList lines;
    // Without an album the list has no entries, not even the headings.
    if (!m_buildAlbum)
        return lines;
    const BuildAlbum &album = *m_buildAlbum;
    const AlbumCompany &catalogue = album.getAlbumCompany();
    // A key the album's record does not hold gives an empty text, not a null one.
    const auto record = [&album](const char *key) {
        const QString value = album.getAlbumPreferences(QString::fromLatin1(key));
        return value.isNull() ? QStringLiteral("") : value;
    };
    // Only the value is escaped; the labels are fixed texts of this method.
    const auto line = [&lines, html](const char *label, const QString &value) {
        lines << QString::fromLatin1(label) + summaryText(html, value);
    };
    // The key into the catalogue's option tables below: materials, colours, borders and imprinting
    // are looked up for this album size, and the record's own ids then pick the entry.
    const QString sizeKey = record("AlbumSizeID");
    const QString companyId = record("AlbumCompanyID");

    addSummaryHeading(lines, html, QStringLiteral("Album Information"));
    line("Album Name : ", record("AlbumNameID"));
    line("Album Notes : ", record("AlbumNotesID"));
    line("Album Company : ", catalogue.getCompanyAttribute(companyId, QStringLiteral("CompanyName")));
    line("Album Design : ",
         catalogue.getModelAttribute(record("AlbumDesignID"), QStringLiteral("AlbumName")));
    line("Album Size : ",
         catalogue.getModelSizeDescriptionAttribute(sizeKey, QStringLiteral("SizeDescription")));
    line("Cover Material : ",
         catalogueValue(catalogue.getAllModelCoverMaterials(sizeKey),
                        record("CoverMaterialID"),
                        QStringLiteral("Material")));
    line("Cover Color : ",
         catalogueValue(
             catalogue.getAllModelCoverColors(sizeKey), record("CoverColorID"), QStringLiteral("Color")));
    line("Cover Border : ",
         catalogueValue(
             catalogue.getAllModelCovers(sizeKey), record("CoverBorderID"), QStringLiteral("Name")));
    line("Imprinting : ",
         catalogueValue(catalogue.getAllModelCoverTextColors(sizeKey),
                        record("CoverImprintingColorID"),
                        QStringLiteral("Color")));
    // Looked up before the branch because both forms show it, once as the frame colour and once as
    // the insert colour.
    const QString insertColour = catalogueValue(
        catalogue.getAllModelInsertColors(sizeKey), record("InsertColorID"), QStringLiteral("Color"));
    // Albums of this company keep their imprinting details under record keys of their own and get
    // their own set of lines; the others get the cover and spine texts.
    if (companyId == QLatin1String("corvanholt")) {
        line("Frame Color : ", insertColour);
        line("Liner Color : ",
             catalogueValue(catalogue.getAllModelLinerColor(sizeKey),
                            record("album-liner-color"),
                            QStringLiteral("Color")));
        line("Imprinting Style : ", record("cover-imprinting-type"));
        line("Imprinting Color : ", record("cover-imprinting-color"));
        line("Studio Imprint : ", record("studio-logo"));
        // Added directly and not through line(), which would escape the break markup that
        // replaceLineBreaks puts in.
        lines << QStringLiteral("Lower Right Imprinting : ")
                     + replaceLineBreaks(html, record("imprinting-one"));
        lines << QStringLiteral("Center Imprinting : ") + replaceLineBreaks(html, record("imprinting-two"));
        line("Monogram Size : ", record("monogram-size"));
        line("Monogram : ", record("monogram"));
        line("Slip Case :", record("slip-case"));
        line("Coating :", record("coat"));
    } else {
        line("Insert Color : ", insertColour);
        line("Cover Title : ", record("CoverTitleID"));
        line("Cover Text 1 : ", record("CoverText1ID"));
        line("Cover Text 2 : ", record("CoverText2ID"));
        line("Spine Title : ", record("SpineTitleID"));
        line("Album Volume : ", record("AlbumVolumeID"));
        line("Studio Imprints : ", record("StudioImprintsID"));
    }
    line("Notes To Album Company : ", record("NotesToAlbumCompanyID"));
    lines << QStringLiteral("");

    const BuildAlbum::Pages pages = album.getMatList();
    addSummaryHeading(lines, html, QStringLiteral("Mat Useage Totals"));
    // QMap sorts by key, so the order of first appearance is kept apart. Mats B, A, B are listed
    // as B with a total of 2, then A with a total of 1.
    QStringList matIds; // in the order they first appear
    QMap<QString, int> counts;
    for (const std::shared_ptr<AlbumMat> &entry : pages) {
        // Entries that are not an AlbumMatPage give null here and are passed over, as are pages
        // without a mat.
        const auto *side = dynamic_cast<const AlbumMatPage *>(entry.get());
        if (!side || side->getCatalogueMatID().isEmpty())
            continue;
        // Must come before the increment, which itself creates the key.
        if (!counts.contains(side->getCatalogueMatID()))
            matIds << side->getCatalogueMatID();
        ++counts[side->getCatalogueMatID()];
    }
    for (const QString &matId : matIds)
        lines << summaryText(html, matId) + QStringLiteral("     Total: ")
                     + QString::number(counts.value(matId));
    lines << QStringLiteral("");

    addSummaryHeading(lines, html, QStringLiteral("Mats Used (in sequence)"));
    // The number is the entry's place in the whole list, counted from 0, and skipped entries still
    // use one up. A page with mat A, an entry of another kind and a page without a mat give "0) A"
    // and "2) BLANK".
    for (int position = 0; position < pages.size(); ++position) {
        const auto *side = dynamic_cast<const AlbumMatPage *>(pages.at(position).get());
        if (!side)
            continue;
        lines << QString::number(position)
                     + (side->getCatalogueMatID().isEmpty()
                            ? QStringLiteral(") BLANK")
                            : QStringLiteral(") ") + summaryText(html, side->getCatalogueMatID()));
    }
    lines << QStringLiteral("");

    // The total in the heading counts the album's image ids; the names below come from the
    // project, and an id it has no image for adds no line.
    const QStringList &images = album.orders().getImagesInAlbum();
    addSummaryHeading(lines,
                      html,
                      QStringLiteral("Images Used (total: ") + QString::number(images.size())
                          + QLatin1Char(')'));
    const ImageProject *project = album.getProject();
    for (const QString &imageId : images)
        if (const std::shared_ptr<ImageData> image = project ? project->getImageData(imageId) : nullptr)
            lines << summaryText(html, image->getName());
    return lines;
}

void AlbumMain::showSummary()
{
    if (!m_buildAlbum) {
        UiUtils::showMessageLater(getDialogParent(),
                                  QStringLiteral("Please open an album first"),
                                  QStringLiteral("Open album"),
                                  UserDialogs::INFORMATION_MESSAGE);
        return;
    }
    // At most one summary is shown. The dialog deletes itself on closing, and the member is
    // pointed at the new one further down.
    if (m_summaryDialog)
        m_summaryDialog->close();
    auto *dialog
        = new DisposableDialog(m_mainWindow, getDialogParent(), QStringLiteral("Album Summary"), false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QWidget *pane = dialog->getContentPane();
    // Columns and rows count from 0, the outer ones being margins. The two 0.5 columns take equal
    // shares on either side and so centre the buttons: "2,5" is the 150 wide column in the 28 high
    // row, "4,5" the 90 wide one.
    auto *layout
        = new TableLayout({10, 0.5, 150, 30, 90, 0.5, 10}, {10, 45, 15, TableLayout::FILL, 15, 28, 10}, pane);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=5><b>Album Summary"), pane),
                      QStringLiteral("1,1,5,1"));
    auto *view = new QTextBrowser(pane);
    view->setReadOnly(true);
    // A click on a link in the text must not make the view load something else in place of the
    // summary.
    view->setOpenLinks(false);
    QString html = QStringLiteral("<html><body><a name=\"top\"></a>");
    // The lines carry no ending of their own, so the break is added here; the file gets a newline
    // in the same place.
    for (const QString &line : getAlbumDescription(true))
        html += line + QStringLiteral("<br>");
    view->setHtml(html + QStringLiteral("</body></html>"));
    layout->addWidget(view, QStringLiteral("1,3,5,3"));
    const auto addButton
        = [this, pane, layout](const QString &text, const QString &command, const QString &cell) {
              auto *button = new QPushButton(text, pane);
              button->setObjectName(command);
              // In a dialog push buttons are auto-default, and the focused one would take Return.
              // Turning that off leaves Return to the main action set below.
              button->setAutoDefault(false);
              connect(button, &QPushButton::clicked, this, [this, command] { actionPerformed(command); });
              layout->addWidget(button, cell);
              return button;
          };
    // Return keeps the summary, the one thing the window does besides showing it.
    DialogDefaults::setMainAction(
        addButton(QStringLiteral("Save To File"), QStringLiteral("savetotextfile"), QStringLiteral("2,5")));
    addButton(QStringLiteral("Close"), QStringLiteral("closesummarydialog"), QStringLiteral("4,5"));
    // Sized before the move, so that the position is worked out for the final size.
    dialog->setSize(400, 410);
    dialog->setResizable(false);
    if (m_mainWindow)
        dialog->move(WidgetUtils::getLocationRelativeTo(dialog, m_mainWindow));
    m_summaryDialog = dialog;
    dialog->show();
}

void AlbumMain::saveSummary()
{
    // The dialog is the parent of the question and the file chooser, so there is no saving without
    // it.
    if (!m_summaryDialog)
        return;
    // On the Mac the question is skipped and the file is a text file.
    if (SystemPlatform::isMac()) {
        writeOutOrderPreview(false);
        return;
    }
    const IoResult<UserDialogs::Answer> answer
        = Question(m_summaryDialog,
                   QStringLiteral("Text or MS Word File?"),
                   QStringLiteral("<html>Would you like to save the album summary as <p>a MS Word Document, "
                                  "or as a standard text file?"))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .buttons({QStringLiteral("Save As Text File"), QStringLiteral("Save As MS Word File")})
              .defaultButton(0)
              .ask();
    if (!answer.ok())
        return;
    // Button 1, the second, is the Word choice; button 0 gives text.
    writeOutOrderPreview(answer.value().option == 1);
}

void AlbumMain::writeOutOrderPreview(bool word)
{
    QWidget *owner = m_summaryDialog;
    // The choice of format affects only the suffix, .doc or .txt; the content written is the same
    // plain text.
    const QString file = SummaryFileChooser::chooseNewFile(owner,
                                                           m_lastRejectedSaveTarget,
                                                           word ? QStringLiteral(".doc") : QStringLiteral(".txt"),
                                                           SystemPlatform::isMac() ? QStringLiteral("Save") : QString());
    // A null name means no file was chosen, and nothing is written.
    if (file.isNull())
        return;
    // The album is read here, on the calling thread and after the file is chosen, so the file
    // holds the album as it is now, even if the dialog was filled earlier.
    QString text;
    for (const QString &line : getAlbumDescription(false))
        text += replaceWithLineBreaks(line) + QLatin1Char('\n');
    // Encoded as UTF-8 before the worker starts, which then only has bytes to write.
    std::make_shared<AlbumSummaryWriter>(owner, file, text.toUtf8())->start();
}

} // namespace orvella
