#pragma once

#include "ScreenshotProgram.h"

#include <QString>
#include <QStringList>

namespace orvella::test {
class FakeWebServer;
}

namespace orvella::screenshots {

// The driver's pass over an installation without a lab of its own (no lab.zip in its folder): the
// lab chooser of a new project, the lab finder with the maker's list of labs, and the chooser a
// production-edition project asks for as it opens.
class ScreenshotsWithoutLab : public ScreenshotProgram
{
public:
    explicit ScreenshotsWithoutLab(ScreenshotRun &run)
        : ScreenshotProgram(run)
    {}

    // Every picture the pass writes, in the order it shoots them.
    static QStringList windowNames();

    // Before start-up: the fake serves one lab (list, archive, version log) and answers the
    // probes, and a production-edition project without a lab lies in the registry. False,
    // reported, when the set-up could not be written.
    static bool prepare(const ScreenshotRun &run, test::FakeWebServer &server, const QString &workFolder);

    // Starts the program and shoots; the process's status.
    int run();

private:
    bool startProgram();
    void shootChooseLab();
    void shootFindMoreLabs(QWidget *chooser);
    void shootConversionChooser();
};

} // namespace orvella::screenshots
