#pragma once

#include "base/FileUtils.h"
#include "base/SystemUtils.h"
#include "base/settings/DataHome.h"
#include "lab/OrvelLab.h"
#include "shell/ImageMain.h"

#include "project/ui/ProjectDialogsTestKit.h"
#include "support/EventWait.h"
#include "support/FakeWebServer.h"
#include "support/InternetProbes.h"
#include "support/LabServing.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <functional>

namespace orvella::test {

// An installation without a lab of its own (no lab.zip), the maker's server played by a fake that
// answers the Internet probes, and catalogues written into the standard catalogue folder.
class LabChooserTestKit : public ProjectDialogsTestKit
{
protected:
    void SetUp() override
    {
        ProjectDialogsTestKit::SetUp();
        setInstallFolder(emptyInstallFolder());
        ImageMain::setLab(nullptr);
        OrvelLab::resetAvailableLabs();
        m_server.serveMakerServices();
        m_server.setReply(QStringLiteral("/probe"), QByteArray("up"));
        setProbes(m_server.url(QStringLiteral("/probe")));
        SystemUtils::setProbeTimeoutForTests(std::chrono::seconds(5));
    }

    static void setProbes(const QString &address) { InternetProbes::pointAt(address); }

    static QString refusedAddress()
    {
        return QStringLiteral("http://127.0.0.1:%1/").arg(FakeWebServer::closedPort());
    }

    static QString labsFolder() { return FileUtils::makeDirExist(DataHome::getLabLiteLabsDirectory()); }

    static QByteArray catalogue(const QString &id, const QString &name) { return labCatalogueText(id, name); }

    static void installCatalogue(const QString &id, const QString &name)
    {
        writeBytes(QDir(labsFolder()).filePath(id + QStringLiteral(".lab")), catalogue(id, name));
    }

    // An archive in the form the server sends: the catalogue with its log and splash picture.
    QByteArray labArchive(const QString &id, const QString &name) const
    {
        const IoResult<QByteArray> archive = labArchiveBytes(pathInHome(QStringLiteral("archives")), id, name);
        EXPECT_TRUE(archive.ok()) << archive.errorMessage().toStdString();
        return archive.ok() ? archive.value() : QByteArray();
    }

    // The server offers the lab for download with its catalogue version.
    void serveLab(const QString &id, const QString &name, const QString &version = QStringLiteral("2.5"))
    {
        serveLabDownload(m_server, id, labArchive(id, name), version);
    }

    void serveLabList(const QByteArray &lines) { test::serveLabList(m_server, lines); }

    static QStringList comboTexts(const QWidget *window)
    {
        QStringList texts;
        if (const auto *box = window->findChild<QComboBox *>()) {
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        }
        return texts;
    }

    static QString comboCurrent(const QWidget *window)
    {
        const auto *box = window->findChild<QComboBox *>();
        return box ? box->currentText() : QString();
    }

    static QStringList listTexts(const QWidget *window)
    {
        QStringList texts;
        if (const auto *list = window->findChild<QListWidget *>()) {
            for (int row = 0; row < list->count(); ++row)
                texts << list->item(row)->text();
        }
        return texts;
    }

    // Clicks the row of the finder's list as a person does.
    static void clickListRow(QWidget *window, const QString &text)
    {
        auto *list = window->findChild<QListWidget *>();
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        const QRect row = list->visualItemRect(items.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    }

    // New Project from the File menu, the name typed, "Choose Lab >" pressed; the hands drive the
    // chooser, which is cancelled after them when it is still open. False when it never showed.
    bool driveChooser(const QString &name, const std::function<void(QWidget *chooser)> &drive)
    {
        bool driven = false;
        const auto newProject = test::whenWindowShows(QStringLiteral("New Project"), [&](QWidget *dialog) {
            auto *field = qobject_cast<QLineEdit *>(
                test::findByToolTip(dialog, QStringLiteral("Name the project will be called")));
            ASSERT_NE(field, nullptr);
            test::typeInto(field, name);
            test::clickButton(dialog, QStringLiteral("Choose Lab >"));
        });
        const auto chooser = test::whenWindowShows(QStringLiteral("Choose A Lab"), [&](QWidget *window) {
            drive(window);
            if (window->isVisible())
                test::clickButton(window, QStringLiteral("Cancel"));
            driven = true;
        });
        test::chooseMenuItem(&mainWindow(), {QStringLiteral("File"), QStringLiteral("New Project")});
        test::waitUntil([&] { return driven; }, 120000);
        test::waitForWindowGone(QStringLiteral("Choose A Lab"), 20000);
        return driven;
    }

    static std::size_t shownTitled(const QString &title)
    {
        std::size_t count = 0;
        for (const auto &shown : ScriptedUser::current().shown())
            count += shown.message.title == title ? 1 : 0;
        return count;
    }

    FakeWebServer m_server;
};

} // namespace orvella::test
