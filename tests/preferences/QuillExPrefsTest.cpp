/*
 * Checks how the Quill Ex Integration section reads, validates and writes the preferences file
 * that QuillEx names. Most tests lay down a file or the output switch first, then open the
 * project, edit the fields in the dialog and compare the file afterwards. The output switch
 * decides the result of Save & Close: when it is off the file is left alone, and when it is on the
 * folder must exist and the file is written anew. A comment in the prepared file tells whether it
 * was rewritten.
 */
#include "preferences/QuillExPrefs.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "order/QuillEx.h"

#include "preferences/PreferencesLabProjectFixture.h"
#include "support/OutsideTool.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace orvella {
namespace {

class QuillExPrefsTest : public test::PreferencesLabProjectFixture
{
protected:
    void SetUp() override
    {
        PreferencesLabProjectFixture::SetUp();
        // QuillEx is used through static calls, so what it read for one test would still be there
        // in the next. It is reset before a test and again after it.
        QuillEx::resetForTests();
        ASSERT_TRUE(m_quillExFolder.isValid());
    }
    void TearDown() override
    {
        QuillEx::resetForTests();
        PreferencesLabProjectFixture::TearDown();
    }

    QString file() const { return QuillEx::getQuillExPreferencesFile(); }
    QString existingFolder() const { return m_quillExFolder.path(); }
    // Lies inside the test's own temporary folder and is not created, so it is sure to be missing
    // on any computer.
    QString missingFolder() const { return m_quillExFolder.filePath(QStringLiteral("not-there")); }

    // A file as another version of the program left it: a comment our writer never writes.
    void writeHandMadeFile(const QString &folder)
    {
        // Stores the folder and a single id, Q46 for 4x6. The comment vanishes once the program
        // writes the file itself, which the tests use to tell a rewritten file from an untouched
        // one.
        writeFile(QStringLiteral("Orvella/System Preferences/QuillExPreferences.xml"),
                  (QStringLiteral("<?xml version=\"1.0\"?><!-- by hand --><quill-ex-prefs><quill-ex-path>")
                   + folder
                   + QStringLiteral("</quill-ex-path><product><product-id>4x6</product-id><quill-ex-id>Q46"
                                    "</quill-ex-id></product></quill-ex-prefs>"))
                      .toUtf8());
    }

    static QLineEdit *folderField(QWidget *section)
    {
        return qobject_cast<QLineEdit *>(
            test::findByToolTip(section, QStringLiteral("Quill Ex Install Folder")));
    }
    static QLineEdit *idField(QWidget *section, const QString &sizeText)
    {
        // The id fields carry the print size as their tool tip. The result is null when no widget
        // has it or when it is not a line edit, so tests check it before reading the text.
        return qobject_cast<QLineEdit *>(test::findByToolTip(section, sizeText));
    }
    static QCheckBox *outputBox(QWidget *section)
    {
        return qobject_cast<QCheckBox *>(
            test::findByToolTip(section, QStringLiteral("<html>Output order information to Quill Ex.")));
    }

    // The product elements of the file: size id -> Quill Ex id.
    QMap<QString, QString> products() const
    {
        // Built from the file itself and not from QuillEx, so it shows what was written. The
        // document is kept in a local because the nodes point into it.
        QMap<QString, QString> found;
        const auto document = readXml(file());
        for (const pugi::xml_node product : document->document_element().children("product"))
            found.insert(QString::fromUtf8(product.child_value("product-id")),
                         QString::fromUtf8(product.child_value("quill-ex-id")));
        return found;
    }

    QTemporaryDir m_quillExFolder;
};

TEST_F(QuillExPrefsTest, TheSectionShowsTheStoredFolderAndAnIdFieldForEachPrintSize)
{
    // Written before the project opens, so that the program finds it on its first read.
    writeHandMadeFile(existingFolder());
    openProject();
    inPreferences([&](UserPreferences &dialog) {
        QWidget *section = openSection(dialog, QStringLiteral("Quill Ex Integration"));
        ASSERT_NE(section, nullptr);
        ASSERT_NE(folderField(section), nullptr);
        EXPECT_EQ(folderField(section)->text(), existingFolder());
        for (const QString &size : {QStringLiteral("Wallets (4)"),
                                    QStringLiteral("4x6"),
                                    QStringLiteral("5x7"),
                                    QStringLiteral("8x10")}) {
            QLineEdit *field = idField(section, size);
            ASSERT_NE(field, nullptr) << size.toStdString();
            // The file has an id for 4x6 alone; the other sizes still get a field, but an empty
            // one.
            EXPECT_EQ(field->text(), size == QLatin1String("4x6") ? QStringLiteral("Q46") : QString())
                << size.toStdString();
        }
        ASSERT_NE(outputBox(section), nullptr);
        EXPECT_FALSE(outputBox(section)->isChecked());
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

TEST_F(QuillExPrefsTest, WithTheOutputOffAMissingFolderSavesAndTheFileStaysAsItWas)
{
    writeHandMadeFile(existingFolder());
    const QByteArray before = fileBytes(file());
    openProject();
    inPreferences([&](UserPreferences &dialog) {
        QWidget *section = openSection(dialog, QStringLiteral("Quill Ex Integration"));
        ASSERT_NE(section, nullptr);
        // Both edits would matter with the output on: the folder would be refused and the new id
        // written. With it off, neither happens and the dialog closes.
        test::typeInto(folderField(section), missingFolder());
        test::typeInto(idField(section, QStringLiteral("5x7")), QStringLiteral("Q57"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
        EXPECT_FALSE(dialog.isVisible());
    });
    // Comparing bytes also catches a rewrite with equal values, which would drop the comment.
    EXPECT_EQ(fileBytes(file()), before);
    EXPECT_EQ(shownWithTitle(QStringLiteral("Bad Quill Ex Path")), 0);
}

TEST_F(QuillExPrefsTest, WithTheOutputOnAMissingFolderIsRefusedAndCancelDropsTheIdsTyped)
{
    writeHandMadeFile(existingFolder());
    const QByteArray before = fileBytes(file());
    openProject();
    inPreferences([&](UserPreferences &dialog) {
        QWidget *section = openSection(dialog, QStringLiteral("Quill Ex Integration"));
        ASSERT_NE(section, nullptr);
        // Ticking the box stores the switch before any save, so the Cancel at the end has to take
        // it back as well.
        test::click(outputBox(section));
        EXPECT_TRUE(StudioPreferences::getOutputToQuillEx()) << "the switch is stored at once";
        test::typeInto(folderField(section), missingFolder());
        test::typeInto(idField(section, QStringLiteral("4x6")), QStringLiteral("changed"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
        ASSERT_TRUE(waitUntil([] { return shownWithTitle(QStringLiteral("Bad Quill Ex Path")) == 1; }));
        EXPECT_EQ(
            lastShownText(QStringLiteral("Bad Quill Ex Path")),
            QStringLiteral("<html>Error: The path you provided to the Quill Ex Program <p>Directory does not "
                           "exist. Please double check the path <p>you entered and try to save again."));
        // The refusal keeps the dialog open with the edits in place, so a person can correct the
        // path without typing everything again.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(folderField(section)->text(), missingFolder()) << "the values stay as edited";
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(fileBytes(file()), before);
    EXPECT_FALSE(StudioPreferences::getOutputToQuillEx());
    // The ids held in memory must go back too: 4x6 gives Q46 again and not the "changed" typed
    // above.
    EXPECT_EQ(QuillEx::getQuillExID(QStringLiteral("4x6")), QStringLiteral("Q46"));
    EXPECT_EQ(QuillEx::getQuillExPath(), existingFolder());
}

// Starts without a preferences file, so the saved one comes entirely from the section's fields.
TEST_F(QuillExPrefsTest, WithTheOutputOnAnExistingFolderWritesTheFolderAndEveryId)
{
    openProject();
    inPreferences([&](UserPreferences &dialog) {
        QWidget *section = openSection(dialog, QStringLiteral("Quill Ex Integration"));
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(folderField(section)->text().isEmpty()) << "no folder stored";
        test::click(outputBox(section));
        test::typeInto(folderField(section), existingFolder());
        test::typeInto(idField(section, QStringLiteral("4x6")), QStringLiteral("Q46"));
        test::typeInto(idField(section, QStringLiteral("8x10")), QStringLiteral("Q810"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
        EXPECT_FALSE(dialog.isVisible());
    });
    // An outside parser judges whether the file is well-formed, independently of the library the
    // test reads it with. With --noout it prints nothing but errors.
    const test::OutsideToolRun lint
        = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    const auto document = readXml(file());
    const pugi::xml_node root = document->document_element();
    EXPECT_STREQ(root.name(), "quill-ex-prefs");
    EXPECT_EQ(QString::fromUtf8(root.child_value("quill-ex-path")), existingFolder());
    // Every row is stored, an empty field as an empty id.
    EXPECT_EQ(products(),
              (QMap<QString, QString>{{QStringLiteral("W"), QString("")},
                                      {QStringLiteral("4x6"), QStringLiteral("Q46")},
                                      {QStringLiteral("5x7"), QString("")},
                                      {QStringLiteral("8x10"), QStringLiteral("Q810")}}));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Bad Quill Ex Path")), 0);
}

TEST_F(QuillExPrefsTest, WithTheOutputOnTheFileIsWrittenAgainWhenNothingChanged)
{
    // The switch is saved before the project opens, so the dialog starts with the output already
    // on.
    StudioPreferences::setOutputToQuillEx(true);
    PreferencesFile::saveSystemPreferences();
    writeHandMadeFile(existingFolder());
    openProject();
    inPreferences([&](UserPreferences &dialog) {
        // The section is not opened here, yet saving must still write its file.
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_FALSE(fileBytes(file()).contains("by hand")) << "the file was written anew";
    EXPECT_EQ(QString::fromUtf8(readXml(file())->document_element().child_value("quill-ex-path")),
              existingFolder());
    // The rewrite must carry over the stored id, not just the folder.
    EXPECT_EQ(products().value(QStringLiteral("4x6")), QStringLiteral("Q46"));
}

TEST_F(QuillExPrefsTest, AFileThatCannotBeWrittenIsNamedAndTheDialogStays)
{
    StudioPreferences::setOutputToQuillEx(true);
    PreferencesFile::saveSystemPreferences();
    // A folder where the file belongs: nothing can replace it.
    ASSERT_TRUE(QDir().mkpath(file()));
    openProject();
    bool stayed = false;
    inPreferences([&](UserPreferences &dialog) {
        QWidget *section = openSection(dialog, QStringLiteral("Quill Ex Integration"));
        ASSERT_NE(section, nullptr);
        test::typeInto(folderField(section), existingFolder());
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
        // Noted before Cancel closes the dialog and checked afterwards, when it could no longer be
        // read from the dialog.
        stayed = dialog.isVisible();
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
    EXPECT_TRUE(stayed);
    // The folder exists, so the path check passes and the failure comes from writing the file.
    EXPECT_EQ(shownWithTitle(QStringLiteral("Bad Quill Ex Path")), 0);
    ASSERT_EQ(shownWithTitle(QStringLiteral("Could not save")), 1);
    // The message is HTML, so the path appears escaped in it; an "&" in the path, for one, reads
    // "&amp;".
    EXPECT_TRUE(lastShownText(QStringLiteral("Could not save")).contains(file().toHtmlEscaped()))
        << lastShownText(QStringLiteral("Could not save")).toStdString();
}

} // namespace
} // namespace orvella
