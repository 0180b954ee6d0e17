/*
 * Tests the setup pages that a lab login adds to the designer's Preferences dialog: one generates
 * gallery-wrap templates, the other gives existing templates a default print size. The checks run
 * inside display(), which calls its body while the dialog is shown, and login() handles the nested
 * password dialog. Results are read back from the template files in a temporary home as well as
 * from the widgets. The project and lab are reached through the global AppState, so the fixture
 * builds its objects in a fixed order and takes them down in the reverse one.
 */
#include "labproducts/ui/DefaultSizeSetup.h"
#include "labproducts/ui/DesignerPreferencesWindow.h"

#include "base/FileUtils.h"
#include "base/AppState.h"
#include "base/XmlDocumentWriter.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "labproducts/DesignerPreferences.h"
#include "project/ImageProject.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"

#include "support/CatalogueText.h"
#include "support/EventWait.h"
#include "support/OutsideTool.h"
#include "support/PreferencesDialogRun.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella {
namespace {

const QString LAB_PASSWORD = QStringLiteral("quorbelix");

// A current project bound to lab "42" (print sizes 4x6, 8x10 and 16x20), the library's designer
// and the Preferences dialog over it.
class LabSetupPagesTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // AppState is shared by the whole process, so it is cleared here and again in TearDown to
        // keep one test's project and lab out of the next.
        AppState::resetForTests();
        user = test::ScriptedUser::install();
        const QString folder = pathInHome(QStringLiteral("Orvella/Projects/setup"));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Templates")));
        project = std::make_unique<ImageProject>(folder);
        // Only a raw pointer is handed over; the fixture stays the owner and must clear AppState
        // before it destroys the project.
        AppState::setProject(project.get());
        lab = test::labFromCatalogueText(
            QStringLiteral("<catalogue><lab-id>42</lab-id><lab-name>Lab</lab-name><prints>")
            + print("4x6", 4, 6) + print("8x10", 8, 10) + print("16x20", 16, 20)
            + QStringLiteral("</prints></catalogue>"));
        ASSERT_NE(lab, nullptr);
        project->setLab(lab);
        // Giving the project a lab is enough for AppState to report one. The gallery-wrap page
        // depends on that, as the login test shows by removing it.
        ASSERT_NE(AppState::getLab(), nullptr);
        library = std::make_unique<TemplateDesigner>(nullptr, QSize(600, 600));
        makeWindow();
    }
    void TearDown() override
    {
        // The default-size page reads the project on its worker: its table has loaded before the
        // project goes.
        EXPECT_TRUE(test::waitUntil([] {
            // Looks through all widgets, hidden ones included, because a page may still be loading
            // without being on screen. A page without a table has not finished, so the wait goes
            // on.
            for (QWidget *widget : QApplication::allWidgets()) {
                const auto *page = dynamic_cast<DefaultSizeSetup *>(widget);
                if (page && !page->table())
                    return false;
            }
            return true;
        }));
        // The window goes first because it was given references to both the preferences and the
        // library. AppState is reset before the project, so it does not keep a pointer to a
        // destroyed object.
        window.reset();
        preferences.reset();
        library.reset();
        AppState::resetForTests();
        project.reset();
        TempHomeTest::TearDown();
    }

    static QString print(const char *id, int width, int height)
    {
        // The third placeholder occurs twice and one arg() call fills both, so a size's
        // description equals its id, for example 4x6.
        return QStringLiteral("<print><width>%1</width><height>%2</height><price>1.0</price><description>%3"
                              "</description><id>%3</id></print>")
            .arg(width)
            .arg(height)
            .arg(QString::fromLatin1(id));
    }

    void makeWindow()
    {
        // The old window refers to the old preferences, so it has to be destroyed before they are
        // replaced. The new pair starts without a login.
        window.reset();
        preferences = std::make_unique<DesignerPreferences>();
        window = std::make_unique<DesignerPreferencesWindow>(*preferences);
        window->setTemplateLibrary(library.get());
    }

    void display(const std::function<void(QDialog &)> &body) { test::whilePreferencesShown(*window, body); }

    // Ctrl+Shift+L, then the password typed and "OK", or "Cancel" for a null password.
    void login(const QString &password)
    {
        // Armed before the shortcut is pressed, since the key press may not return until the login
        // dialog has closed.
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(QStringLiteral("Lab-Only Login"), [&](QWidget *shown) {
                  // Null and empty are different here: a null string skips straight to "Cancel",
                  // while an empty one would be submitted with "OK".
                  if (!password.isNull()) {
                      for (QLineEdit *field : shown->findChildren<QLineEdit *>()) {
                          if (field->isVisible())
                              test::typeInto(field, password);
                      }
                      test::clickButton(shown, QStringLiteral("OK"));
                  }
                  // Still visible after "OK" means the password was not accepted. Cancelling then
                  // closes the dialog, so a failed login ends in a failed check and not in a
                  // hanging test.
                  if (shown->isVisible())
                      test::clickButton(shown, QStringLiteral("Cancel"));
              });
        test::pressKey(window->tree(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(watch->fired());
    }

    QStringList treeRows() const { return test::treeRows(*window); }

    // A library template of that page size whose template.xml names the size id (null: none).
    QString writeTemplate(
        const QString &folderName, const QString &name, double width, double height, const QString &sizeId)
    {
        const QString folder = QDir(DataHome::getDigitalTemplateDir()).filePath(folderName);
        EXPECT_TRUE(QDir().mkpath(folder));
        // Declared before the canvas that is built on it, so it is destroyed after the canvas.
        TemplateDesigner designer(nullptr, QSize(600, 600));
        DigitalCanvas::Result made = DigitalCanvas::newCanvas(project.get(), &designer);
        EXPECT_TRUE(made.ok());
        std::unique_ptr<DigitalCanvas> canvas = std::move(made).value();
        canvas->setCanvasWidth(width);
        canvas->setCanvasHeight(height);
        canvas->setDescription(name);
        // Any size will do at this point, as it just makes toXML write the element. The text is
        // replaced below, which allows ids the lab does not know, such as 99x99.
        if (!sizeId.isNull())
            canvas->setDefaultPrintSize(std::make_shared<ImageSize>(width, height));
        std::unique_ptr<pugi::xml_document> document = canvas->toXML(true, false);
        if (!sizeId.isNull())
            document->document_element().child("DefaultPrintSize").text().set(sizeId.toUtf8().constData());
        EXPECT_TRUE(
            XmlDocumentWriter::write(*document, QDir(folder).filePath(QStringLiteral("template.xml"))).ok());
        EXPECT_TRUE(
            canvas->writeDescriptionFile(QDir(folder).filePath(QStringLiteral("description.txt"))).ok());
        // The thumbnail holds the plain text "jpeg" and no picture; the tests need the file to
        // exist, not to be readable as an image.
        EXPECT_TRUE(FileUtils::writeFile(QDir(folder).filePath(QStringLiteral("thumb.jpg")), "jpeg").ok());
        canvas->flush();
        return folder;
    }

    template<typename Control> Control *control(QWidget &root, const QString &text)
    {
        for (Control *candidate : root.findChildren<Control *>()) {
            if (candidate->text() == text && candidate->isVisible())
                return candidate;
        }
        ADD_FAILURE() << "no control " << text.toStdString();
        return nullptr;
    }

    // Steps through the combo's entries with the arrow keys, as a person would, until the text.
    static void choose(QComboBox *combo, const QString &text)
    {
        combo->setFocus(Qt::OtherFocusReason);
        // Home moves to the first entry, so stepping down can reach each of the others. The step
        // limit ends the loop when the text is missing, and the check after it then fails.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int step = 0; step < combo->count() && combo->currentText() != text; ++step)
            QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentText(), text);
    }

    // The gallery-wrap page's print size choice, which starts with "None", or the default-size page's.
    static QComboBox *sizeChoice(QDialog &dialog, bool withNone)
    {
        for (QComboBox *combo : dialog.findChildren<QComboBox *>()) {
            // The pages' combos have no names to search by, so they are told apart by content:
            // both list 16x20, but just one begins with "None". A null result means no match, and
            // callers assert against it.
            if (combo->findText(QStringLiteral("16x20")) >= 0 && (combo->itemText(0) == "None") == withNone)
                return combo;
        }
        return nullptr;
    }

    static QStringList libraryFolders()
    {
        QStringList folders = QDir(DataHome::getDigitalTemplateDir())
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // The Groups folder sits beside the templates and would otherwise be counted as one. The
        // rest is sorted by name.
        folders.removeAll(QStringLiteral("Groups"));
        return folders;
    }

    std::shared_ptr<test::ScriptedUser> user;
    std::unique_ptr<ImageProject> project;
    std::shared_ptr<OrvelLab> lab;
    std::unique_ptr<TemplateDesigner> library;
    std::unique_ptr<DesignerPreferences> preferences;
    std::unique_ptr<DesignerPreferencesWindow> window;
};

TEST_F(LabSetupPagesTest, TheLabLoginListsTheSetupPagesAfterTheSavingPage)
{
    const QStringList preferencePages{QStringLiteral("Ruler & Guide Lines"),
                                      QStringLiteral("Saving Options")};
    const QStringList all
        = preferencePages
          + QStringList{QStringLiteral("Gallery Wrap Setup"), QStringLiteral("Default Size Setup")};
    display([&](QDialog &) {
        login(LAB_PASSWORD);
        EXPECT_EQ(treeRows(), all);
        // Adding pages must not move the selection away from the page the user was on.
        EXPECT_EQ(window->tree()->currentItem()->text(0), "Ruler & Guide Lines");
        ASSERT_TRUE(test::clickTreeRow(window->tree(), QStringLiteral("Gallery Wrap Setup")));
        EXPECT_TRUE(test::findButton(window->dialog(), QStringLiteral("Generate Template"))->isVisible());
    });
    // A reopened dialog keeps the login and the same pages; a cancelled login hides them again.
    display([&](QDialog &) {
        EXPECT_EQ(treeRows(), all);
        ASSERT_TRUE(test::clickTreeRow(window->tree(), QStringLiteral("Default Size Setup")));
        EXPECT_TRUE(test::findButton(window->dialog(), QStringLiteral("Set Default Size"))->isVisible());
        // The null string makes login() press "Cancel", which takes the setup pages away again
        // within the same open dialog.
        login(QString());
        EXPECT_EQ(treeRows(), preferencePages);
        login(LAB_PASSWORD);
        EXPECT_EQ(treeRows(), all);
    });

    // Without a loaded lab only the default-size page is added.
    makeWindow();
    AppState::setLab(nullptr, QString(), QString());
    display([&](QDialog &) {
        login(LAB_PASSWORD);
        EXPECT_EQ(treeRows(), preferencePages + QStringList{QStringLiteral("Default Size Setup")});
    });
}

TEST_F(LabSetupPagesTest, GenerateTemplateFilesAGalleryWrapIntoTheLibrary)
{
    display([&](QDialog &dialog) {
        login(LAB_PASSWORD);
        ASSERT_TRUE(test::clickTreeRow(window->tree(), QStringLiteral("Gallery Wrap Setup")));
        const QList<QLineEdit *> fields = dialog.findChildren<QLineEdit *>();
        // Name, canvas width and height, wrapped width and height, then the four edge texts.
        QList<QLineEdit *> shown;
        // The dialog contains the fields of its other pages as well, so the visible ones are
        // collected first.
        for (QLineEdit *field : fields) {
            if (field->isVisible())
                shown << field;
        }
        // Counting back from the end picks the page's nine fields whatever visible ones come
        // before them; with exactly nine visible, first is 0.
        const int first = int(shown.size()) - 9;
        ASSERT_GE(first, 0);
        test::typeInto(shown[first], QStringLiteral("W1"));
        test::typeInto(shown[first + 1], QStringLiteral("16"));
        test::typeInto(shown[first + 2], QStringLiteral("20"));
        test::typeInto(shown[first + 3], QStringLiteral("1.5"));
        test::typeInto(shown[first + 4], QStringLiteral("1.5"));
        // With one text for all sides only the top field takes input.
        EXPECT_TRUE(shown[first + 5]->isEnabled());
        for (int side = 6; side < 9; ++side)
            EXPECT_FALSE(shown[first + side]->isEnabled());
        QComboBox *sizes = sizeChoice(dialog, true);
        ASSERT_NE(sizes, nullptr);
        choose(sizes, QStringLiteral("16x20"));

        test::clickButton(&dialog, QStringLiteral("Generate Template"));
        // A second press with unchanged settings must create another folder and not overwrite the
        // first, even though both templates are called W1.
        test::clickButton(&dialog, QStringLiteral("Generate Template"));
        ASSERT_EQ(libraryFolders().size(), 2);
        for (const QString &folder : libraryFolders()) {
            const QString xml = QDir(QDir(DataHome::getDigitalTemplateDir()).filePath(folder))
                                    .filePath(QStringLiteral("template.xml"));
            // An external parser judges the file, so the check does not rely on the application's
            // own XML code. Exit code 0 means it is well formed.
            EXPECT_EQ(
                test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xml}).exitCode,
                0);
            EXPECT_TRUE(test::fileBytes(xml).contains("<DefaultPrintSize>16x20</DefaultPrintSize>"))
                << folder.toStdString();
        }

        // With "None" the element must be left out altogether, rather than written empty.
        choose(sizes, QStringLiteral("None"));
        test::clickButton(&dialog, QStringLiteral("Generate Template"));
        const QStringList folders = libraryFolders();
        ASSERT_EQ(folders.size(), 3);
        // The list is sorted by name, so taking the last as the newest depends on generated folder
        // names sorting in the order they were made.
        const QString xml = QDir(QDir(DataHome::getDigitalTemplateDir()).filePath(folders.last()))
                                .filePath(QStringLiteral("template.xml"));
        EXPECT_FALSE(test::fileBytes(xml).contains("<DefaultPrintSize>"));

        // A canvas without width cannot be generated: the message, and nothing new in the library.
        test::typeInto(shown[first + 1], QStringLiteral("0"));
        test::clickButton(&dialog, QStringLiteral("Generate Template"));
        EXPECT_TRUE(test::waitUntil(
            [&] { return !user->shownTitled(QStringLiteral("Error Generating Template")).empty(); }));
        EXPECT_TRUE(user->shownTitled(QStringLiteral("Error Generating Template"))[0].message.text.startsWith(
            "<html>An error was encountered while generating the template. <br><br>"));
        EXPECT_EQ(libraryFolders().size(), 3);

        test::click(test::findByToolTip(&dialog, QStringLiteral("Help")));
        // Asserted before the first entry is read below, as an empty list would make that access
        // invalid.
        ASSERT_EQ(user->shownTitled(QStringLiteral("Help")).size(), 1U);
        EXPECT_TRUE(user->shownTitled(QStringLiteral("Help"))[0].message.text.startsWith(
            "<html><strong>Template Name</strong> - The name for the template that will be generated."));
    });
    // Every generated template is listed under All Templates, under its typed name.
    const AllTemplatesGroup all(AppState::getLabID());
    QStringList names;
    for (const std::shared_ptr<DigitalTemplateThumb> &record : all.getGroupList())
        names << record->getName();
    EXPECT_EQ(names, (QStringList{"W1", "W1", "W1"}));
}

TEST_F(LabSetupPagesTest, DefaultSizesLoadOnAWorkerAndSetOnlyTheSelectedTemplates)
{
    // The folders a to e fix the row order of the table. Together they cover a narrow and a wide
    // page without a size, one with a known id, one with an id the lab lacks and one to be
    // damaged.
    const QString third = writeTemplate(QStringLiteral("a"), QStringLiteral("Third"), 8, 12, QString());
    const QString half = writeTemplate(QStringLiteral("b"), QStringLiteral("Half"), 15, 10, QString());
    const QString plain
        = writeTemplate(QStringLiteral("c"), QStringLiteral("Plain"), 8, 10, QStringLiteral("8x10"));
    const QString other
        = writeTemplate(QStringLiteral("d"), QStringLiteral("Other"), 5, 5, QStringLiteral("99x99"));
    const QString broken = writeTemplate(QStringLiteral("e"), QStringLiteral("Broken"), 5, 5, QString());
    // description.txt gives the ratio the table shows.
    for (const auto &[folder, ratio] : {std::pair{third, "0.6666667"}, std::pair{half, "1.5"}}) {
        QFile description(QDir(folder).filePath(QStringLiteral("description.txt")));
        ASSERT_TRUE(description.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(description.readAll()).split(QLatin1Char('\n'));
        description.close();
        // The second line of the file holds the ratio. The long value 0.6666667 is there to show
        // that the table shortens it to 0.667, while 1.5 stays as it is.
        lines[1] = QString::fromLatin1(ratio);
        ASSERT_TRUE(description.open(QIODevice::WriteOnly | QIODevice::Truncate));
        description.write(lines.join(QLatin1Char('\n')).toUtf8());
    }
    const auto xmlOf = [](const QString &folder) {
        return QDir(folder).filePath(QStringLiteral("template.xml"));
    };
    {
        QFile damaged(xmlOf(broken));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The elements are never closed, so the XML cannot be parsed. description.txt is left
        // intact, and the template therefore still loads as a row and fails only when its size is
        // set.
        damaged.write("<DigitalTemplate><TemplateWidth>5");
    }
    const QByteArray plainBefore = test::fileBytes(xmlOf(plain));
    const QByteArray brokenBefore = test::fileBytes(xmlOf(broken));

    // Created before the dialog opens, so it is already in place when the worker starts, and it is
    // read after the dialog has closed.
    const test::QtThreadWarnings threadWarnings;
    display([&](QDialog &dialog) {
        login(LAB_PASSWORD);
        // The progress window is looked up right after the login, before the test waits for
        // anything, since it disappears once loading is done.
        QWidget *loading = test::findWindow(QStringLiteral("Loading Default Sizes"));
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->size(), QSize(300, 50));
        QProgressBar *bar = loading->findChild<QProgressBar *>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->maximum(), 5);
        QList<int> values;
        // Connected before the wait below lets the loading proceed, so no step is missed. With the
        // bar as context object, the connection ends when the bar is destroyed.
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) { values << value; });

        ASSERT_TRUE(test::clickTreeRow(window->tree(), QStringLiteral("Default Size Setup")));
        DefaultSizeSetup *page = nullptr;
        for (QGroupBox *box : dialog.findChildren<QGroupBox *>()) {
            if (auto *found = dynamic_cast<DefaultSizeSetup *>(box))
                page = found;
        }
        ASSERT_NE(page, nullptr);
        // The table pointer stays null until the worker has delivered its result, which makes it
        // the sign that loading is complete.
        ASSERT_TRUE(test::waitUntil([&] { return page->table() != nullptr; }));
        EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Loading Default Sizes")));
        // One signal for each of the five templates, in order; a step that was skipped or reported
        // twice would change this list.
        EXPECT_EQ(values, (QList<int>{1, 2, 3, 4, 5}));

        QTableWidget *table = page->table();
        ASSERT_EQ(table->rowCount(), 5);
        const QStringList columns{
            QStringLiteral("Name"), QStringLiteral("Aspect Ratio"), QStringLiteral("Default Size")};
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(table->horizontalHeaderItem(column)->text(), columns[column]);
        // Ratios are width over height: 8 by 12 gives 0.667 and 8 by 10 gives 0.8. The id 99x99 is
        // not among the lab's sizes, so "Other" shows an empty default.
        const QStringList expected[] = {{"Third", "0.667", ""},
                                        {"Half", "1.5", ""},
                                        {"Plain", "0.8", "8x10"},
                                        {"Other", "1.0", ""},
                                        {"Broken", "1.0", ""}};
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(table->item(row, column)->text(), expected[row][column]) << row << "," << column;
        }

        // Rows 0, 1, 3 and the damaged 4 selected; "Plain" left out.
        const auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
            // Item rectangles are in viewport coordinates, so the click is sent to the viewport
            // and not to the table, whose headers would shift it.
            QTest::mouseClick(table->viewport(),
                              Qt::LeftButton,
                              modifiers,
                              table->visualItemRect(table->item(row, 0)).center());
        };
        // The plain click starts a new selection and the Ctrl clicks add to it; without the
        // modifier each click would replace the one before.
        clickRow(0, Qt::NoModifier);
        for (int row : {1, 3, 4})
            clickRow(row, Qt::ControlModifier);
        EXPECT_EQ(table->selectionModel()->selectedRows().size(), 4);
        QComboBox *sizes = sizeChoice(dialog, false);
        ASSERT_NE(sizes, nullptr);
        choose(sizes, QStringLiteral("16x20"));
        QPushButton *set
            = qobject_cast<QPushButton *>(test::findButton(&dialog, QStringLiteral("Set Default Size")));
        ASSERT_NE(set, nullptr);
        test::click(set);
        // The click merely starts the run. It must still be going here, or the second press below
        // would start a new one instead of being refused.
        ASSERT_TRUE(page->isSettingDefaults());
        EXPECT_EQ(page->cursor().shape(), Qt::WaitCursor);
        // A second press while the run goes is refused: 4x6 reaches no file.
        choose(sizes, QStringLiteral("4x6"));
        test::click(set);
        EXPECT_EQ(page->cursor().shape(), Qt::WaitCursor);
        ASSERT_TRUE(test::waitUntil([&] { return !page->isSettingDefaults(); }));
        EXPECT_EQ(page->cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(test::waitUntil(
            [&] { return !user->shownTitled(QStringLiteral("Error Setting Default Size")).empty(); }));

        for (const QString &folder : {third, half, other}) {
            const QByteArray xml = test::fileBytes(xmlOf(folder));
            // Both counts must be 1. "Other" already had an element with 99x99, so a second one
            // added beside it would pass the first check and fail the next.
            EXPECT_EQ(xml.count("<DefaultPrintSize>16x20</DefaultPrintSize>"), 1) << folder.toStdString();
            EXPECT_EQ(xml.count("<DefaultPrintSize>"), 1) << folder.toStdString();
        }
        // Compared byte for byte, so even a rewrite with the same meaning would count as a change
        // to the template that was not selected.
        EXPECT_EQ(test::fileBytes(xmlOf(plain)), plainBefore);
        EXPECT_EQ(test::fileBytes(xmlOf(broken)), brokenBefore);
        // The table follows the files: "Plain" keeps its own size, and "Broken" stays empty
        // because its file could not be updated.
        const QStringList cells[] = {{"16x20"}, {"16x20"}, {"8x10"}, {"16x20"}, {""}};
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(table->item(row, 2)->text(), cells[row][0]) << row;
    });
    const std::vector<test::ScriptedUser::Shown> errors
        = user->shownTitled(QStringLiteral("Error Setting Default Size"));
    // One message for the one damaged template. The failure did not stop the others, and the
    // refused second press brought no message of its own.
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_TRUE(errors[0].message.text.startsWith(
        "<html>An error was encountered while setting the default size.<br><br>"));
    EXPECT_EQ(threadWarnings.seen(), 0);
}

} // namespace
} // namespace orvella
