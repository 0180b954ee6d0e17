#include <QApplication>

#include <gtest/gtest.h>

// Tests run without a display: the offscreen platform is chosen before Qt starts.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
