/*
 * Drives the running program by its menus and buttons and saves a picture of each window that
 * comes up when no lab is installed. The static set-up step must run first, since it fills the
 * fake server and the project directory the program then reads. The pass starts the program, then
 * does the New Project pictures and the conversion picture in turn. Each step sets its window
 * watch before the click that brings the window, and the watch's callback shoots and closes it.
 * Pictures and failures are booked in the shared run under the picture's name.
 */
#include "ScreenshotsWithoutLab.h"

#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/FakeWebServer.h"
#include "support/LabServing.h"
#include "support/MainWindowStart.h"
#include "support/ProjectFilesText.h"
#include "support/UiDriver.h"

#include "base/settings/DataHome.h"
#include "project/ui/OpenProjectPanel.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainState.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTableView>
#include <QTest>

namespace orvella::screenshots {

namespace {

// In milliseconds for the waits; the failure messages divide it by 1000 to give seconds.
constexpr int withoutLabDeadlineMs = ScreenshotRun::WINDOW_DEADLINE_MS;

// The watches find windows by title, so these texts must match the program's titles to the letter.
const QString withoutLabChooserTitle = QStringLiteral("Choose A Lab");
const QString withoutLabFinderTitle = QStringLiteral("Find More Labs");
const QString withoutLabProjectName = QStringLiteral("Smith & Sons");
const QString withoutLabConversionProject = QStringLiteral("Norlith Job");
const QString withoutLabQuestionTitle = QStringLiteral("This Norlith Project Is About To Be Linked to a Lab");

// The finder's rows once the server's list has come: none while it is read, one placeholder when
// the server listed none.
bool withoutLabFinderFilled(const QWidget *finder)
{
    // A finder without a list widget counts as not filled, so the caller goes on waiting instead
    // of following a null pointer.
    const auto *list = finder->findChild<QListWidget *>();
    // The placeholder also makes the count 1, so the count alone would pass an empty list; the
    // text of the first row tells the two apart.
    return list && list->count() > 0 && list->item(0)->text() != QLatin1String("No labs available.");
}

} // namespace

QStringList ScreenshotsWithoutLab::windowNames()
{
    // The same names are repeated in the shoot methods as the keys for saving and failing, so a
    // name changed here must change there too.
    return {QStringLiteral("choose-lab"),
            QStringLiteral("find-more-labs"),
            QStringLiteral("choose-lab-conversion")};
}

bool ScreenshotsWithoutLab::prepare(const ScreenshotRun &run,
                                    test::FakeWebServer &server,
                                    const QString &workFolder)
{
    // The Internet is there, so "Find More Labs" goes on to the finder.
    for (const QString &probe :
         {QStringLiteral("/probe/search"), QStringLiteral("/probe/news"), QStringLiteral("/probe/tech")})
        server.setReply(probe, QByteArray("up"));
    // The number 7 ties the list, the archive and the download together: the lab that is listed
    // must be the one that can be fetched.
    test::serveLabList(server, QByteArray("7|*|Lab A|*|TX\n"));
    const IoResult<QByteArray> archive
        = test::labArchiveBytes(workFolder, QStringLiteral("7"), QStringLiteral("Lab A"));
    // Only the report is made here, as no picture has begun yet; the caller learns of it by the
    // false.
    if (!archive.ok()) {
        run.report(QStringLiteral("screenshots: no lab archive to serve: ") + archive.errorMessage());
        return false;
    }
    test::serveLabDownload(server, QStringLiteral("7"), archive.value(), QStringLiteral("2.5"));

    // The folder is asked of DataHome at this moment, so DataHome must already point to the home
    // the pass will run in.
    const IoStatus project = test::writeProductionEditionProject(DataHome::getProjectDirectory(),
                                                                 QStringLiteral("03042024050607"),
                                                                 withoutLabConversionProject);
    if (!project) {
        run.report(QStringLiteral("screenshots: no production-edition project: ") + project.errorMessage());
        return false;
    }
    return true;
}

int ScreenshotsWithoutLab::run()
{
    // A start that failed has booked its own failure, so the run is finished at once and no
    // picture is tried.
    if (!startProgram())
        return m_run.finish();
    shootChooseLab();
    shootConversionChooser();
    // The empty name stands for a stretch that belongs to no picture, here whatever follows the
    // last shot.
    m_run.begin(QString());
    return m_run.finish();
}

bool ScreenshotsWithoutLab::startProgram()
{
    // The welcome of a first start is closed by its "Cancel"; this pass shoots none of start-up.
    m_run.begin(QString());
    std::unique_ptr<ImageMain> window = test::startMainWindow();
    m_run.collectFaults(m_run.current());
    // The value -1 means start-up did not ask the program to end; any other value is an exit
    // status, and the window is then dropped with the local pointer.
    if (ImageMainState::startUpExitStatus() != -1) {
        m_run.fail(QStringLiteral("start-up"),
                   QStringLiteral("start-up ended with status %1").arg(ImageMainState::startUpExitStatus()));
        return false;
    }
    // The owning pointer keeps the window alive for the whole pass, and the plain one beside it is
    // only a view of it.
    m_owned = std::move(window);
    m_window = m_owned.get();
    // The welcome must be gone before the shots, because Open Project is later looked for under
    // the same title and a welcome still open could be taken for it.
    if (!test::waitForWindowGone(test::welcomeTitle(), withoutLabDeadlineMs)) {
        m_run.fail(QStringLiteral("start-up"),
                   QStringLiteral("the welcome still open %1 s after its \"Cancel\"")
                       .arg(withoutLabDeadlineMs / 1000));
        return false;
    }
    return true;
}

// New Project with a name typed and "Choose Lab >": the chooser, in it the finder, both cancelled.
void ScreenshotsWithoutLab::shootChooseLab()
{
    const QString name = QStringLiteral("choose-lab");
    bool chooserShown = false;
    // Declared after the flag its callback writes, so the watch is destroyed first and cannot
    // write to a flag that is gone.
    const std::unique_ptr<test::WindowWatch> chooserWatch
        = test::whenWindowShows(withoutLabChooserTitle, [&](QWidget *chooser) {
              chooserShown = true;
              m_run.begin(name);
              m_run.save(name, chooser->grab());
              m_run.collectFaults(name);
              // The finder is opened by a button of the chooser, so it has to be shot from in
              // here, while the chooser is still open.
              shootFindMoreLabs(chooser);
              // The finder's shot has begun its own name; this goes back, so that faults from the
              // chooser's closing are booked to the chooser.
              m_run.begin(name);
              test::clickButton(chooser, QStringLiteral("Cancel"));
              m_run.collectFaults(name);
          });
    shootByMenu(name,
                {QStringLiteral("File"), QStringLiteral("New Project")},
                QStringLiteral("New Project"),
                [&](QWidget *dialog) {
                    if (!typeProjectName(name, dialog, withoutLabProjectName))
                        return;
                    test::clickButton(dialog, QStringLiteral("Choose Lab >"));
                    m_run.collectFaults(name);
                });
    // If the chooser never came, the finder could not be tried either, so its picture is failed as
    // well instead of being missing without a word. If the chooser did come, the finder's shot has
    // booked its own result.
    if (m_run.hasFailed(name)) {
        if (!chooserShown)
            m_run.fail(QStringLiteral("find-more-labs"), QStringLiteral("no lab chooser to find labs from"));
        return;
    }
    // The menu step can be over before the chooser has come, so the flag is waited for and not
    // just read.
    if (!test::waitUntil([&] { return chooserShown; }, withoutLabDeadlineMs)) {
        m_run.fail(name,
                   QStringLiteral("no window \"%1\" within %2 s of \"Choose Lab >\"")
                       .arg(withoutLabChooserTitle)
                       .arg(withoutLabDeadlineMs / 1000));
        m_run.fail(QStringLiteral("find-more-labs"), QStringLiteral("no lab chooser to find labs from"));
        return;
    }
    m_run.begin(name);
    if (!test::waitForWindowGone(withoutLabChooserTitle, withoutLabDeadlineMs))
        m_run.fail(name, QStringLiteral("the window did not close by \"Cancel\""));
    // A cancelled New Project must leave the program without a project, which the next shot then
    // starts from.
    if (ImageMain::getProject())
        m_run.fail(name, QStringLiteral("the cancelled chooser left a project open"));
}

// "Find More Labs" in the chooser: the finder, shot once the server's list fills it, then its "Cancel".
void ScreenshotsWithoutLab::shootFindMoreLabs(QWidget *chooser)
{
    const QString name = QStringLiteral("find-more-labs");
    m_run.begin(name);
    bool finderShown = false;
    const std::unique_ptr<test::WindowWatch> finderWatch
        = test::whenWindowShows(withoutLabFinderTitle, [&](QWidget *finder) {
              finderShown = true;
              // The list is filled from the server after the window shows, so a picture taken at
              // once could show it empty.
              if (!test::waitUntil([finder] { return withoutLabFinderFilled(finder); }, withoutLabDeadlineMs))
                  m_run.fail(name, QStringLiteral("the server's labs did not fill the list"));
              else
                  m_run.save(name, finder->grab());
              // Clicked whether or not the list filled, or the finder would stay open over the
              // chooser and block the rest of the pass.
              test::clickButton(finder, QStringLiteral("Cancel"));
              m_run.collectFaults(name);
          });
    test::clickButton(chooser, QStringLiteral("Find More Labs"));
    if (!test::waitUntil([&] { return finderShown; }, withoutLabDeadlineMs)) {
        m_run.fail(name,
                   QStringLiteral("no window \"%1\" within %2 s of \"Find More Labs\"")
                       .arg(withoutLabFinderTitle)
                       .arg(withoutLabDeadlineMs / 1000));
        return;
    }
    if (!test::waitForWindowGone(withoutLabFinderTitle, withoutLabDeadlineMs))
        m_run.fail(name, QStringLiteral("the window did not close by \"Cancel\""));
}

// The production-edition project opened from Open Project: "Continue" on the question, the
// chooser with "Set Lab >" shot and cancelled, then Open Project's own "Cancel" once it is idle.
void ScreenshotsWithoutLab::shootConversionChooser()
{
    const QString name = QStringLiteral("choose-lab-conversion");
    shootByMenu(
        name,
        {QStringLiteral("File"), QStringLiteral("Open Project")},
        test::welcomeTitle(),
        [&](QWidget *dialog) {
            const OpenProjectPanel *panel = dialog->findChild<OpenProjectPanel *>();
            QTableView *table = panel ? panel->getTable() : nullptr;
            QAbstractButton *open = test::findButton(dialog, QStringLiteral("Open"));
            // The order of the tests matters: the model is asked for its rows only once the table
            // is known to be there.
            if (!table || !open || table->model()->rowCount() < 1) {
                m_run.fail(
                    name,
                    QStringLiteral("Open Project lists no project \"%1\"").arg(withoutLabConversionProject));
                test::clickButton(dialog, QStringLiteral("Cancel"));
                return;
            }
            // The rectangle is in the viewport's coordinates, so the click goes to the viewport
            // and not to the table itself.
            const QRect cell = table->visualRect(table->model()->index(0, 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());

            // Tells the two failures apart: if the chooser does not come, a true value blames the
            // step after "Continue", a false one the step after "Open".
            bool asked = false;
            const std::unique_ptr<test::WindowWatch> question
                = test::whenWindowShows(withoutLabQuestionTitle, [&](QWidget *box) {
                      asked = true;
                      test::clickButton(box, QStringLiteral("Continue"));
                  });
            bool chooserShown = false;
            const std::unique_ptr<test::WindowWatch> chooserWatch
                = test::whenWindowShows(withoutLabChooserTitle, [&](QWidget *chooser) {
                      chooserShown = true;
                      // A missing button fails the picture, but the chooser is still shot and
                      // closed so that the opening can end.
                      if (!test::findButton(chooser, QStringLiteral("Set Lab >")))
                          m_run.fail(name, QStringLiteral("the chooser has no \"Set Lab >\""));
                      screenshotShootAndClose(m_run, name, chooser, [](QWidget *window) {
                          test::clickButton(window, QStringLiteral("Cancel"));
                      });
                  });
            // Both watches are in place by now, as the question and the chooser follow from this
            // one click.
            test::clickButton(dialog, QStringLiteral("Open"));
            if (!test::waitUntil([&] { return chooserShown; }, withoutLabDeadlineMs)) {
                m_run.fail(name,
                           asked ? QStringLiteral("no window \"%1\" within %2 s of \"Continue\"")
                                       .arg(withoutLabChooserTitle)
                                       .arg(withoutLabDeadlineMs / 1000)
                                 : QStringLiteral("no question \"%1\" within %2 s of \"Open\"")
                                       .arg(withoutLabQuestionTitle)
                                       .arg(withoutLabDeadlineMs / 1000));
            } else if (!test::waitForWindowGone(withoutLabChooserTitle, withoutLabDeadlineMs)) {
                m_run.fail(name, QStringLiteral("the chooser did not close by \"Cancel\""));
            }
            // The cancelled opening gives Open Project back its buttons.
            if (!test::waitUntil([open] { return open->isEnabled(); }, withoutLabDeadlineMs))
                m_run.fail(name, QStringLiteral("Open Project stayed busy after the chooser's \"Cancel\""));
            // Comes after the wait for the buttons, since a click on a disabled button does
            // nothing and would leave the dialog open.
            test::clickButton(dialog, QStringLiteral("Cancel"));
            m_run.collectFaults(name);
        });
}

} // namespace orvella::screenshots
