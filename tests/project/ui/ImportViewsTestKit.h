#pragma once

#include "project/ui/ProjectImportViews.h"

#include "project/ImportTestKit.h"

namespace orvella::test {

// The import kit with the real import windows installed, as the main window installs them.
class ImportViewsTestKit : public ImportTestKit
{
protected:
    void SetUp() override
    {
        ImportTestKit::SetUp();
        ImportViews::install(&m_views);
    }
    void TearDown() override
    {
        ImportTestKit::TearDown();
        ImportViews::install(nullptr);
    }

private:
    ProjectImportViews m_views;
};

} // namespace orvella::test
