#pragma once

#include "lab/OrvelLab.h"
#include "shell/ImageMain.h"

#include "preferences/PreferencesDialogFixture.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedUser.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {

// The Preferences dialog over a new project of a lab made in code (OrderTestProject.h's test lab
// by default: the print sizes "Wallets (4)", 4x6, 5x7 and 8x10), made the current lab first.
class PreferencesLabProjectFixture : public PreferencesDialogFixture
{
protected:
    void openProject(const std::shared_ptr<OrvelLab> &lab = makeTestLab())
    {
        start();
        ImageMain::setLab(lab);
        ASSERT_TRUE(openOnWorker(newProject(QStringLiteral("Orders"))).isNull());
    }

    static ScriptedUser::Reply typed(const QString &text) { return {0, false, text}; }
    static ScriptedUser::Reply cancelled() { return {1, false, QString()}; }
};

} // namespace orvella::test
