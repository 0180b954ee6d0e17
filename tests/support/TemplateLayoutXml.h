#pragma once

#include <QByteArray>
#include <QString>

namespace orvella::test {

// A template.xml of the page size in inches with that many photo areas side by side, naming the
// default print size when one is given. Header only.
inline QByteArray templateLayoutXml(double width, double height, int areas, const QString &defaultSize = QString())
{
    QByteArray xml = "<DigitalTemplate><TemplateWidth>" + QByteArray::number(width)
                     + "</TemplateWidth><TemplateHeight>" + QByteArray::number(height) + "</TemplateHeight>";
    if (!defaultSize.isEmpty())
        xml += "<DefaultPrintSize>" + defaultSize.toUtf8() + "</DefaultPrintSize>";
    for (int k = 0; k < areas; ++k) {
        const double left = 0.05 + k * (0.9 / areas);
        xml += "<Layer><X>" + QByteArray::number(left) + "</X><Y>0.1</Y><Width>" + QByteArray::number(0.8 / areas)
               + "</Width><Height>0.8</Height><ColorR>255</ColorR><ColorG>255</ColorG><ColorB>255</ColorB>"
                 "<ColorA>0</ColorA><Opacity>1.0</Opacity><Sequence>"
               + QByteArray::number(k)
               + "</Sequence><ImageArea><ImageX>0.0</ImageX><ImageY>0.0</ImageY><ImageWidth>1.0</ImageWidth>"
                 "<ImageHeight>1.0</ImageHeight></ImageArea></Layer>";
    }
    return xml + "</DigitalTemplate>";
}

} // namespace orvella::test
