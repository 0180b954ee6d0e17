#pragma once

#include "framework/FusionTheme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {

// The program's dark theme installed for one test, and the look the test started with given back
// after it. GUI thread.
class DarkLook
{
public:
    DarkLook()
        : m_style(QApplication::style()->name())
        , m_palette(QApplication::palette())
    {
        const std::unique_ptr<FusionTheme> dark = FusionTheme::createDark();
        EXPECT_TRUE(dark && dark->install());
    }
    ~DarkLook()
    {
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
    }
    DarkLook(const DarkLook &) = delete;
    DarkLook &operator=(const DarkLook &) = delete;

private:
    QString m_style;
    QPalette m_palette;
};

} // namespace orvella::test
