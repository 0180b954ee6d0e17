/*
 * Starts command-line programs as child processes, waits for them and turns what they print into
 * values a test can compare. Each run passes through one helper, which yields an exit code and the
 * merged output. The PSD readers build on that: two make their program print one agreed sentence
 * that a shared parser picks apart, while the third counts lines itself. A failed run leaves the
 * numbers at -1 but keeps the output, so a test can show why.
 */
#include "OutsideTool.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace orvella::test {

namespace {

constexpr int kToolTimeoutMs = 60000;
// GIMP's first start in a fresh home registers every plug-in, which takes seconds alone and far
// longer on a machine busy with a parallel test run.
constexpr int kGimpTimeoutMs = 240000;

// Blocks until the program ends or a limit passes. The exit code is -1 unless the program ended
// normally, so callers need to check only that one value.
OutsideToolRun runTool(const QString &program, const QStringList &arguments, const QString &workingFolder,
                       const QProcessEnvironment &environment, int timeoutMs)
{
    QProcess process;
    // Callers search one text for results and error messages alike, so both streams must arrive in
    // output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // This replaces the whole environment instead of adding to it, so callers start from a copy of
    // the system's.
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    OutsideToolRun run;
    // Starting has its own limit of ten seconds; timeoutMs covers only the wait after that.
    if (!process.waitForStarted(10000) || !process.waitForFinished(timeoutMs)) {
        run.output = QStringLiteral("could not run ") + program + QLatin1Char('\n')
                     + QString::fromUtf8(process.readAll());
        // exitCode is still -1 here. A program that is still running is killed when process is
        // destroyed.
        return run;
    }
    // After a crash exitCode() is not meaningful, so -1 stands in for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// The numbers of the first "layers N resolution R" the reader said.
PsdReading psdReading(const OutsideToolRun &run)
{
    static const QRegularExpression said(QStringLiteral("layers (\\d+) resolution (\\d+)"));
    PsdReading reading;
    reading.output = run.output;
    const QRegularExpressionMatch found = said.match(run.output);
    // Both conditions must hold: "layers 3 resolution 300" from a run that exited with 1 still
    // leaves both numbers at -1.
    if (run.exitCode == 0 && found.hasMatch()) {
        reading.layers = found.captured(1).toInt();
        reading.resolution = found.captured(2).toInt();
    }
    return reading;
}

// A Scheme string of the text.
QString schemeString(const QString &text)
{
    QString quoted = text;
    // Backslashes go first. In the other order, the backslash put before a quote would itself be
    // doubled, and the quote would end the string early.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

OutsideToolRun runOutsideTool(const QString &program, const QStringList &arguments,
                              const QString &workingFolder)
{
    return runTool(program, arguments, workingFolder, QProcessEnvironment::systemEnvironment(), kToolTimeoutMs);
}

OutsideToolRun runOutsideTool(const QString &program, const QStringList &arguments,
                              const QProcessEnvironment &environment, int timeoutMs)
{
    return runTool(program, arguments, QString(), environment, timeoutMs);
}

// A line ending in "defN", date, time and "a b.xml" gives "a b.xml" -> "defN"; the name runs to
// the line's end, so spaces survive. Header and summary lines lack the date and time columns and
// do not match.
QMap<QString, QString> zipEntryMethods(const QString &zipPath)
{
    // zipinfo -s: permissions, version, system, size, type, method, date, time, name.
    static const QRegularExpression line(
        QStringLiteral("^\\S+\\s+\\S+\\s+\\S+\\s+\\d+\\s+\\S+\\s+(\\S+)\\s+\\d+-\\w+-\\d+\\s+\\d+:\\d+\\s(.+)$"),
        QRegularExpression::MultilineOption);
    const OutsideToolRun listed = runOutsideTool(QStringLiteral("zipinfo"), {QStringLiteral("-s"), zipPath});
    QMap<QString, QString> methods;
    if (listed.exitCode != 0)
        return methods;
    // If a name occurs twice in the archive, the later entry's method replaces the earlier one.
    for (const QRegularExpressionMatch &entry : line.globalMatch(listed.output))
        methods.insert(entry.captured(2), entry.captured(1));
    return methods;
}

PsdReading gimpReadsPsd(const QString &file, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(home).filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral(".local/share")));
    // If set, this variable would point GIMP at another profile folder despite the new home.
    environment.remove(QStringLiteral("GIMP2_DIRECTORY"));
    // The console handler makes gimp-message print where the run's output is read.
    const QString load
        = QStringLiteral("(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE %1 %1)))"
                         " (layers (car (gimp-image-get-layers image)))"
                         " (resolution (car (gimp-image-get-resolution image))))"
                         " (gimp-message-set-handler CONSOLE)"
                         " (gimp-message (string-append \"layers \" (number->string layers)"
                         " \" resolution \" (number->string (round resolution)))))")
              .arg(schemeString(file));
    // The second batch command ends GIMP; without it the process would stay open until the
    // timeout.
    const OutsideToolRun run = runOutsideTool(QStringLiteral("gimp-console-2.10"),
                                              {QStringLiteral("--no-interface"), QStringLiteral("--no-data"),
                                               QStringLiteral("--no-fonts"), QStringLiteral("--new-instance"),
                                               QStringLiteral("-b"), load, QStringLiteral("-b"),
                                               QStringLiteral("(gimp-quit 0)")},
                                              environment, kGimpTimeoutMs);
    // GIMP ends well after a failed batch command; only the message tells.
    OutsideToolRun judged = run;
    if (!run.output.contains(QStringLiteral("batch command executed successfully")))
        judged.exitCode = -1;
    // With exitCode forced to -1 the parser ignores any numbers, yet the full output is still
    // returned.
    return psdReading(judged);
}

// sys.exit with a text prints it to standard error and exits with 1, so one layer without matching
// pixels voids the whole reading. The resolution is stored as 16.16 fixed point: 19660800 / 65536
// = 300.
PsdReading psdToolsReadsPsd(const QString &file)
{
    // The system's Python, where Debian's psd-tools is installed.
    static const QString script = QStringLiteral(
        "import sys\n"
        "from psd_tools import PSDImage\n"
        "from psd_tools.constants import Resource\n"
        "psd = PSDImage.open(sys.argv[1])\n"
        "count = 0\n"
        "for layer in psd.descendants():\n"
        "    picture = layer.topil()\n"
        "    if picture is None or picture.size != (layer.width, layer.height):\n"
        "        sys.exit('layer %d: no pixels of its size' % count)\n"
        "    picture.getdata()\n"
        "    count += 1\n"
        "resolution = psd.image_resources.get_data(Resource.RESOLUTION_INFO).horizontal / 65536\n"
        "print('layers %d resolution %d' % (count, round(resolution)))\n");
    return psdReading(runOutsideTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file}));
}

PsdReading identifyReadsPsd(const QString &file)
{
    const OutsideToolRun run = runOutsideTool(QStringLiteral("identify"),
                                              {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"),
                                               QStringLiteral("-format"), QStringLiteral("image %x\n"), file});
    PsdReading reading;
    reading.output = run.output;
    if (run.exitCode != 0)
        return reading;
    // Warnings may come between the images' lines.
    QStringList images;
    // The format prints one "image " line for each image; the prefix tells these from warnings,
    // and mid(6) leaves just the resolution.
    for (const QString &line : run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("image ")))
            images.append(line.mid(6));
    }
    if (images.isEmpty())
        return reading;
    // The merged image is not a layer: three lines mean two layers, and a single line means 0.
    reading.layers = int(images.size()) - 1;
    reading.resolution = qRound(images.front().toDouble());
    return reading;
}

} // namespace orvella::test
