#pragma once

#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

namespace orvella {

class DigitalCanvas;
class Layer;

// What the alignment verifier knows and does without a window: the layers' edges as they were
// when it was made, the near alignments between edges of two layers (closer than five displayed
// pixels yet stored apart), the option rows built from them (border options preferred, their
// plain partners secondary) and the graph of chosen alignments, whose every joined group of edges
// takes the saved value of the edge of its lowest layer. Choosing and withdrawing rows moves the
// layers' edges on the canvas at once; deselecting every row returns them to the saved edges.
//
// The canvas and its designer are not owned and outlive the model; the layer list must not change
// while the model lives. Threads: the canvas's thread only.
class AlignmentModel
{
public:
    static constexpr float TOLERANCE = 5.0f;
    static constexpr int TYPE_COUNT = 12;
    static constexpr int FIRST_BORDER_TYPE = 6;

    // One layer's edges as fractions of the canvas.
    struct AVValues
    {
        double left = 0.0;
        double top = 0.0;
        double right = 0.0;
        double bottom = 0.0;
    };

    // A detected near alignment: a type 0 to 11 between the first and the second layer, named by
    // their positions in the canvas's layer list.
    struct LayerModOption
    {
        int first = -1;
        int second = -1;
        int type = -1;

        bool isBorder() const { return type >= FIRST_BORDER_TYPE; }
        // Equal types and layers; for the symmetric types also with the layers swapped.
        bool operator==(const LayerModOption &other) const;
        // The message, the layers' positions put in.
        QString text() const;
    };

    // One option row of the list, in the list's order.
    struct Row
    {
        LayerModOption option;
        bool preferred = false; // else secondary, shown indented
        int partner = -1;       // the other row of a pair, or -1
        bool lastOfSet = false; // a separator follows
    };

    // Takes the saved edges of every layer of the canvas.
    explicit AlignmentModel(DigitalCanvas &canvas);

    // Whether a type reads the same with its two layers swapped.
    static bool isSymmetric(int type);
    // The node kinds (0 left, 1 top, 2 right, 3 bottom, 4 to 7 the same sides' outer borders) that
    // an option of the type joins on its first and its second layer.
    static int firstKind(int type);
    static int secondKind(int type);

    // Every near alignment at the designer's current zoom and the canvas's displayed size, each
    // once, in the order of the layer list.
    std::vector<LayerModOption> locateProblems() const;
    // Lays the problems out as rows: each border option with its plain partner under it, then the
    // plain options without a partner. Every row starts deselected.
    void buildRows(const std::vector<LayerModOption> &problems);
    const std::vector<Row> &rows() const { return m_rows; }
    bool isSelected(int row) const { return m_selected.at(row); }

    // A row's box set or cleared: its option joins or parts its two edges when the state changes.
    void setSelected(int row, bool selected);
    // The person clicked a row's box into this state: a box of a pair chosen withdraws the other
    // box's option first.
    void click(int row, bool selected);
    // Select All: preferred rows, then secondary rows, then every row with the preferred box of
    // each pair, and round again.
    void selectAll();
    int selectAllState() const { return m_selectAllState; }
    void clearAll();
    // Every preferred row and every unpaired secondary row applied; Select All's state stays.
    void fixAll();

    DigitalCanvas &canvas() const { return m_canvas; }
    Layer *layer(int index) const;
    const AVValues &getOldValues(int layer) const { return m_saved.at(layer); }
    // Whether a layer's edges differ from its saved ones.
    bool isMoved(int layer) const;

private:
    struct Node
    {
        int layer = 0;
        int kind = 0;
        std::vector<int> edges; // joined node indices, kept in both nodes
    };

    int nodeIndex(int layer, int kind) const { return layer * 8 + kind; }
    void addEdge(int a, int b);
    void removeEdge(int a, int b);
    // Visits every node joined to from, from first, until the visit answers true; answers that.
    bool walkGroup(int from, const std::function<bool(int)> &visit) const;
    bool findPath(int from, int to) const;
    void settle(int from);
    int getLowestNode(int from) const;
    void propagateValue(int from, double value);
    // Half the border's fraction of the displayed width or height for the node's kind.
    double halfBorder(const Node &node) const;
    double getOriginalValue(const Node &node) const;
    void setValue(const Node &node, double value);
    // State 2 of Select All, used by Fix All as well.
    void selectEveryRow();

    DigitalCanvas &m_canvas;
    std::vector<Layer *> m_layers; // not owned: the canvas's
    std::vector<AVValues> m_saved;
    std::vector<float> m_borders;
    std::vector<Node> m_nodes;
    std::vector<Row> m_rows;
    std::vector<bool> m_selected;
    int m_selectAllState = 0;
};

} // namespace orvella
