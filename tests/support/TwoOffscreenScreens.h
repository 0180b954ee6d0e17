#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace orvella::test {

// Qt's offscreen platform given two screens side by side, "Main" (1000 x 800) and "Wall" to its
// right (1280 x 720), for a child test process: the value of its QT_QPA_PLATFORM, or null when the
// screen file could not be written. The file lives as long as this object.
class TwoOffscreenScreens
{
public:
    TwoOffscreenScreens()
    {
        if (!m_folder.isValid())
            return;
        const QString config = m_folder.filePath(QStringLiteral("screens.json"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        const QByteArray screens = R"({"screens": [
        {"name": "Main", "x": 0, "y": 0, "width": 1000, "height": 800, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1},
        {"name": "Wall", "x": 1000, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}
    ]})";
        if (file.write(screens) == screens.size() && file.flush())
            m_platform = QStringLiteral("offscreen:configfile=") + config;
    }

    const QString &platform() const { return m_platform; }

private:
    QTemporaryDir m_folder;
    QString m_platform;
};

} // namespace orvella::test
