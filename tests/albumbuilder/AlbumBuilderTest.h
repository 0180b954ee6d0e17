#pragma once

#include "album/AlbumCompany.h"
#include "albumbuilder/AlbumMain.h"

#include "support/AlbumFixture.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QWidget>

#include <memory>

namespace orvella::test {

// An album builder of its own (over a bare owner window, not the main window) beside an album
// project, with the scripted photographer answering its questions.
class AlbumBuilderTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = ScriptedUser::install();
        AlbumCompany::getInstance().resetAllMats();
        m_albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")));
        m_window = std::make_unique<QWidget>();
        m_main = std::make_unique<AlbumMain>(m_window.get());
    }
    void TearDown() override
    {
        m_main.reset();
        m_window.reset();
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    std::shared_ptr<ScriptedUser> m_user;
    std::unique_ptr<AlbumFixture> m_albums;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<AlbumMain> m_main;
};

} // namespace orvella::test
