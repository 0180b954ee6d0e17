// Reads every #include of the .h and .cpp files below a source root and reports, one line each,
// every include that reaches above its file's level and every file whose folder has no level.
// With --cycles it also names every include cycle: a header that, through the headers it
// includes, comes back to itself, reported as the chain of files that closes it.
//
// Usage: orvella_layer_check <source root> <widget header list> [--cycles]
// The list names the headers of Qt Widgets and Qt Print Support, one a line, as the build found
// them in the installed Qt. Exit 0 when the tree keeps its levels, 1 when it does not, 2 when it
// cannot be checked.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace orvella {
namespace {

// A file may include its own rank or lower.
struct Level
{
    int rank;
    const char *name;
};

constexpr Level kBase{0, "base"};
constexpr Level kDocuments{1, "documents"};
constexpr Level kFramework{2, "framework"};
constexpr Level kViews{3, "views"};
// Qt Widgets and Qt Print Support: the framework may include them, documents and base may not.
constexpr Level kWidgets{2, "widgets"};

// The launcher is its own executable, outside the levels.
const QString kSkippedFolder = QStringLiteral("launcher");

const QHash<QString, Level> &folderLevels()
{
    static const QHash<QString, Level> levels = [] {
        QHash<QString, Level> table;
        const auto add = [&table](Level level, std::initializer_list<const char *> folders) {
            for (const char *folder : folders)
                table.insert(QString::fromLatin1(folder), level);
        };
        add(kBase, {"base", "base/settings", "base/net", "base/metadata", "base/crypto"});
        add(kDocuments,
            {"image",
             "project",
             "project/group",
             "lab",
             "order",
             "labupload",
             "lan",
             "album",
             "canvas",
             "templates",
             "labproducts",
             "proofing",
             "storefront",
             "account",
             "projection",
             "partnerlab",
             "update",
             "lighttable/audio"});
        add(kFramework, {"framework", "widgets", "widgets/spinner"});
        add(kViews,
            {"shell",
             "preferences",
             "lighttable",
             "orderentry",
             "editor",
             "albumdesigner",
             "albumbuilder",
             "designer",
             "browser"});
        return table;
    }();
    return levels;
}

bool isSkipped(const QString &folder)
{
    return folder == kSkippedFolder || folder.startsWith(kSkippedFolder + QLatin1Char('/'));
}

// The level of a folder given from the root; none for a folder outside the table. Files directly
// in the root (the precompiled header) enter every file, so they keep to base.
std::optional<Level> levelOf(const QString &folder)
{
    if (folder.isEmpty())
        return kBase;
    // A subsystem's windows live in its ui folder, whatever the subsystem's own level.
    if (folder.split(QLatin1Char('/')).mid(1).contains(QLatin1String("ui")))
        return kViews;
    const auto found = folderLevels().constFind(folder);
    if (found == folderLevels().constEnd())
        return std::nullopt;
    return *found;
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

struct Include
{
    int line;
    QString name;
    bool quoted;
};

// The line with its comments blanked out; block comments carry over from line to line. String and
// character literals are kept whole, so that "/*" inside one starts no comment.
QString codeOf(const QString &line, bool &inBlockComment)
{
    QString code;
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = line.at(i);
        const QChar next = i + 1 < size ? line.at(i + 1) : QChar();
        if (inBlockComment) {
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                inBlockComment = false;
                code += QLatin1Char(' ');
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            inBlockComment = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('/'))
            break;
        code += c;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            for (++i; i < size; ++i) {
                code += line.at(i);
                if (line.at(i) == QLatin1Char('\\') && i + 1 < size)
                    code += line.at(++i);
                else if (line.at(i) == c)
                    break;
            }
        }
    }
    return code;
}

std::vector<Include> includesOf(const QString &text)
{
    static const QRegularExpression directive(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    std::vector<Include> includes;
    bool inBlockComment = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QRegularExpressionMatch match = directive.match(codeOf(lines.at(index), inBlockComment));
        if (match.hasMatch())
            includes.push_back(
                {int(index) + 1, match.captured(2).trimmed(), match.captured(1) == QLatin1String("\"")});
    }
    return includes;
}

class LayerCheck
{
public:
    LayerCheck(const QDir &root, QSet<QString> widgetHeaders)
        : mRoot(root)
        , mWidgetHeaders(std::move(widgetHeaders))
    {}

    // The report lines of one file, given from the root.
    QStringList check(const QString &file) const
    {
        const QString folder = folderOf(file);
        const std::optional<Level> level = levelOf(folder);
        if (!level)
            return {QStringLiteral("%1: folder %2 has no level").arg(file, folder)};
        QFile source(mRoot.filePath(file));
        if (!source.open(QIODevice::ReadOnly))
            return {QStringLiteral("%1: cannot be read").arg(file)};
        QStringList report;
        for (const Include &include : includesOf(QString::fromUtf8(source.readAll()))) {
            const std::optional<Level> target = levelOfInclude(include);
            if (target && target->rank > level->rank)
                report.append(QStringLiteral("%1:%2 includes %3: %4 may not include %5")
                                  .arg(file)
                                  .arg(include.line)
                                  .arg(include.name,
                                       QString::fromLatin1(level->name),
                                       QString::fromLatin1(target->name)));
        }
        return report;
    }

private:
    // A quoted include is read from the root; an angle include only where the root holds the file,
    // since a library's headers may share a folder name. Neither counts in a folder without a level.
    std::optional<Level> levelOfInclude(const Include &include) const
    {
        const QString path = QDir::cleanPath(include.name);
        const QString folder = folderOf(path);
        if (!folder.isEmpty() && !isSkipped(folder)
            && (include.quoted || QFileInfo::exists(mRoot.filePath(path)))) {
            if (const std::optional<Level> level = levelOf(folder))
                return level;
        }
        if (isWidgetHeader(path))
            return kWidgets;
        return std::nullopt;
    }

    bool isWidgetHeader(const QString &name) const
    {
        return mWidgetHeaders.contains(name) || name.startsWith(QLatin1String("QtWidgets/"))
               || name.startsWith(QLatin1String("QtPrintSupport/"));
    }

    QDir mRoot;
    QSet<QString> mWidgetHeaders;
};

// The include cycles among the files below the root, one line each, as the chain of files that
// leads from a file back to itself through quoted includes: "include cycle: a.h -> b.h -> a.h".
// Only an included file can lie on a cycle, so a .cpp file ends every chain. Where several cycles
// run through the same files, each file on one lies on at least one reported chain, the shortest
// through the first file not yet named; cutting those brings the rest to light on the next run.
QStringList includeCycles(const QDir &root, const QStringList &files)
{
    QHash<QString, QStringList> edges;
    for (const QString &file : files) {
        QFile source(root.filePath(file));
        if (!source.open(QIODevice::ReadOnly))
            continue;
        QStringList &targets = edges[file];
        for (const Include &include : includesOf(QString::fromUtf8(source.readAll()))) {
            const QString path = QDir::cleanPath(include.name);
            if (include.quoted && QFileInfo::exists(root.filePath(path)) && !targets.contains(path))
                targets.append(path);
        }
        std::sort(targets.begin(), targets.end());
    }

    // Tarjan's strongly connected components: every cycle lies within one.
    QHash<QString, int> index;
    QHash<QString, int> low;
    QSet<QString> onStack;
    QStringList stack;
    std::vector<QStringList> components;
    int next = 0;
    std::function<void(const QString &)> visit = [&](const QString &file) {
        index[file] = low[file] = next++;
        stack.append(file);
        onStack.insert(file);
        for (const QString &target : edges.value(file)) {
            if (!index.contains(target)) {
                visit(target);
                low[file] = std::min(low[file], low[target]);
            } else if (onStack.contains(target)) {
                low[file] = std::min(low[file], index[target]);
            }
        }
        if (low[file] != index[file])
            return;
        QStringList component;
        QString member;
        do {
            member = stack.takeLast();
            onStack.remove(member);
            component.append(member);
        } while (member != file);
        if (component.size() > 1 || edges.value(file).contains(file)) {
            std::sort(component.begin(), component.end());
            components.push_back(component);
        }
    };
    for (const QString &file : files) {
        if (!index.contains(file))
            visit(file);
    }

    QStringList cycles;
    for (const QStringList &component : components) {
        const QSet<QString> members(component.begin(), component.end());
        QSet<QString> named;
        for (const QString &start : component) {
            if (named.contains(start))
                continue;
            // The shortest way back to the start, breadth first within the component.
            QHash<QString, QString> cameFrom;
            QStringList queue{start};
            bool closed = false;
            for (qsizetype head = 0; head < queue.size() && !closed; ++head) {
                const QString file = queue.at(head);
                for (const QString &target : edges.value(file)) {
                    if (!members.contains(target) || cameFrom.contains(target))
                        continue;
                    cameFrom.insert(target, file);
                    if (target == start) {
                        closed = true;
                        break;
                    }
                    queue.append(target);
                }
            }
            QStringList chain{start};
            for (QString file = cameFrom.value(start); file != start; file = cameFrom.value(file))
                chain.prepend(file);
            chain.prepend(start);
            for (const QString &file : chain)
                named.insert(file);
            cycles.append(QStringLiteral("include cycle: %1").arg(chain.join(QLatin1String(" -> "))));
        }
    }
    std::sort(cycles.begin(), cycles.end());
    return cycles;
}

std::optional<QSet<QString>> readHeaderNames(const QString &listFile)
{
    QFile list(listFile);
    if (!list.open(QIODevice::ReadOnly))
        return std::nullopt;
    QSet<QString> names;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty())
            names.insert(name);
    }
    return names;
}

int run(const QString &rootPath, const QString &listFile, bool withCycles)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QDir root(QDir(rootPath).absolutePath());
    if (!root.exists()) {
        err << "orvella_layer_check: no folder " << rootPath << Qt::endl;
        return 2;
    }
    const std::optional<QSet<QString>> widgetHeaders = readHeaderNames(listFile);
    if (!widgetHeaders || widgetHeaders->isEmpty()) {
        // An empty list would let every widget header through.
        err << "orvella_layer_check: no header names in " << listFile << Qt::endl;
        return 2;
    }

    QStringList files;
    QDirIterator it(root.path(),
                    {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = root.relativeFilePath(it.next());
        if (!isSkipped(folderOf(file)))
            files.append(file);
    }
    std::sort(files.begin(), files.end());

    const LayerCheck check(root, *widgetHeaders);
    bool clean = true;
    for (const QString &file : files) {
        for (const QString &line : check.check(file)) {
            out << line << '\n';
            clean = false;
        }
    }
    if (withCycles) {
        for (const QString &line : includeCycles(root, files)) {
            out << line << '\n';
            clean = false;
        }
    }
    out.flush();
    return clean ? 0 : 1;
}

} // namespace
} // namespace orvella

int main(int argc, char *argv[])
{
    const bool withCycles = argc == 4 && std::strcmp(argv[3], "--cycles") == 0;
    if (argc != 3 && !withCycles) {
        std::fprintf(stderr, "usage: orvella_layer_check <source root> <widget header list> [--cycles]\n");
        return 2;
    }
    return orvella::run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), withCycles);
}
