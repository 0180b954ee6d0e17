/*
 * Finds layer edges that nearly line up and moves them together as rows are chosen. Each layer
 * gives eight graph nodes, one per side and one per outer border, and a selected row is an edge
 * between two of them. locateProblems() yields the options, buildRows() turns them into rows, and
 * setSelected() adds or removes the graph edge. Each change that joins or parts groups ends in
 * settle(), which writes one saved value to the whole group. Since values come from the edges
 * saved at construction, repeated choosing and withdrawing builds on the same starting point.
 */
#include "canvas/AlignmentModel.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/PageGeometry.h"
#include "canvas/TemplateDesigner.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace orvella {

namespace {

// Indexed by type, in the same order as alignmentKinds; both tables must change together. Types 6
// to 11 repeat 0 to 5 for the outer borders, which lets buildRows() find a plain partner by
// subtracting FIRST_BORDER_TYPE.
constexpr std::array<const char *, AlignmentModel::TYPE_COUNT> alignmentMessages = {
    "Align the left side of layer %1 with the left side of layer %2.",
    "Align the top side of layer %1 with the top side of layer %2.",
    "Align the right side of layer %1 with the right side of layer %2.",
    "Align the bottom side of layer %1 with the bottom side of layer %2.",
    "Align the right side of layer %2 with the left side of layer %1.",
    "Align the top side of layer %1 with the bottom side of layer %2.",
    "Align the left most border of layer %1 with the left most border of layer %2.",
    "Align the top most border of layer %1 with the top most border of layer %2.",
    "Align the right most border of layer %1 with the right most border of layer %2.",
    "Align the bottom most border of layer %1 with the bottom most border of layer %2.",
    "Align the right most border of layer %2 with the left most border of layer %1.",
    "Align the top most border of layer %1 with the bottom most border of layer %2.",
};

// Node kinds joined by each type: first layer, second layer.
constexpr std::array<std::array<int, 2>, AlignmentModel::TYPE_COUNT> alignmentKinds = {{
    {0, 0},
    {1, 1},
    {2, 2},
    {3, 3},
    {0, 2},
    {1, 3},
    {4, 4},
    {5, 5},
    {6, 6},
    {7, 7},
    {4, 6},
    {5, 7},
}};

// One layer's edges as detection compares them, for the kinds 0 to 7: whole displayed pixels
// (borders offset by half the border's pixels) and fractions.
struct AlignmentEdges
{
    // The pixels decide whether two edges are near, the fractions whether they are already equal.
    std::array<double, 8> pixels{};
    std::array<double, 8> fractions{};
};

// Width and height must be positive, as both are divisors. With w 800, zoom 1, border 4 and left
// 0.1, bx is 0.005, the outer left fraction is 0.0975 and its pixel position is 80 - 2 = 78.
AlignmentEdges alignmentEdges(const AlignmentModel::AVValues &saved, float border, float zoom, int w, int h)
{
    const float bx = zoom * border / static_cast<float>(w);
    const float by = zoom * border / static_cast<float>(h);
    AlignmentEdges e;
    e.fractions = {saved.left,
                   saved.top,
                   saved.right,
                   saved.bottom,
                   saved.left - bx / 2.0,
                   saved.top - by / 2.0,
                   saved.right + bx / 2.0,
                   saved.bottom + by / 2.0};
    const double left = PageGeometry::nearest(w * saved.left);
    const double top = PageGeometry::nearest(h * saved.top);
    const double right = PageGeometry::nearest(w * saved.right);
    const double bottom = PageGeometry::nearest(h * saved.bottom);
    const double halfX = w * static_cast<double>(bx) / 2.0;
    const double halfY = h * static_cast<double>(by) / 2.0;
    e.pixels = {left, top, right, bottom, left - halfX, top - halfY, right + halfX, bottom + halfY};
    return e;
}

// The key under which an option counts once: symmetric types with their layers in order.
quint64 alignmentKey(const AlignmentModel::LayerModOption &option)
{
    // For type 0, layers (5, 2) and (2, 5) both become (2, 5) and share a key; for type 4 they
    // stay two options. Each layer position has 24 bits, so larger positions would run into the
    // next field.
    int a = option.first;
    int b = option.second;
    if (AlignmentModel::isSymmetric(option.type) && b < a)
        std::swap(a, b);
    return (static_cast<quint64>(option.type) << 48) | (static_cast<quint64>(a) << 24)
           | static_cast<quint64>(b);
}

} // namespace

bool AlignmentModel::LayerModOption::operator==(const LayerModOption &other) const
{
    if (type != other.type)
        return false;
    if (first == other.first && second == other.second)
        return true;
    return isSymmetric(type) && first == other.second && second == other.first;
}

QString AlignmentModel::LayerModOption::text() const
{
    // arg() fills the lowest-numbered marker first, so the first layer goes to %1 even in messages
    // that mention %2 earlier.
    return QString::fromLatin1(alignmentMessages.at(type)).arg(first).arg(second);
}

AlignmentModel::AlignmentModel(DigitalCanvas &canvas)
    : m_canvas(canvas)
{
    const auto &layers = canvas.getLayers();
    m_layers.reserve(layers.size());
    m_saved.reserve(layers.size());
    m_borders.reserve(layers.size());
    m_nodes.reserve(layers.size() * 8);
    for (const std::unique_ptr<Layer> &held : layers) {
        const int index = static_cast<int>(m_layers.size());
        m_layers.push_back(held.get());
        // The rectangle is used as four edges: width() holds the right edge and height() the
        // bottom one, not sizes. isMoved() and setValue() rely on the same layout.
        const QRectF edges = held->getLayerPercentages();
        m_saved.push_back({edges.x(), edges.y(), edges.width(), edges.height()});
        const ImageArea *area = held->getFirstImageArea();
        // A layer without an image area counts as having no border, so its border nodes lie on its
        // plain edges.
        m_borders.push_back(area ? area->getBorderSize() : 0.0f);
        // Exactly eight nodes per layer, in kind order, are what nodeIndex() counts on: layer 2,
        // kind 3 is node 19.
        for (int kind = 0; kind < 8; ++kind)
            m_nodes.push_back({index, kind, {}});
    }
}

bool AlignmentModel::isSymmetric(int type)
{
    // The excluded types join opposite sides. The left of A against the right of B is a different
    // alignment from the left of B against the right of A.
    return type != 4 && type != 5 && type != 10 && type != 11;
}

int AlignmentModel::firstKind(int type)
{
    return alignmentKinds.at(type)[0];
}

int AlignmentModel::secondKind(int type)
{
    return alignmentKinds.at(type)[1];
}

Layer *AlignmentModel::layer(int index) const
{
    return m_layers.at(index);
}

// Compares the saved edges, not the current ones, so choosing rows does not change the result;
// zoom, canvas size and border do.
std::vector<AlignmentModel::LayerModOption> AlignmentModel::locateProblems() const
{
    std::vector<LayerModOption> found;
    const int w = m_canvas.getWidth();
    const int h = m_canvas.getHeight();
    if (w <= 0 || h <= 0)
        return found;
    const TemplateDesigner *designer = m_canvas.getTemplateDesigner();
    const float zoom = designer ? designer->getZoom() : 1.0f;
    std::vector<AlignmentEdges> edges;
    edges.reserve(m_saved.size());
    for (std::size_t i = 0; i < m_saved.size(); ++i)
        edges.push_back(alignmentEdges(m_saved[i], m_borders[i], zoom, w, h));

    QSet<quint64> listed;
    const int count = static_cast<int>(edges.size());
    for (int a = 0; a < count; ++a) {
        // Both orders of a pair are walked because the types that join opposite sides need each of
        // them. Symmetric types come up twice and are dropped by key the second time.
        for (int b = 0; b < count; ++b) {
            if (a == b)
                continue;
            for (int type = 0; type < TYPE_COUNT; ++type) {
                const int ka = firstKind(type);
                const int kb = secondKind(type);
                // A distance of exactly 5 pixels is already too far. At width 800, lefts of 0.100
                // and 0.104 round to 80 and 83, so the distance is 3 and the pair goes on to the
                // next test.
                if (std::abs(edges[a].pixels[ka] - edges[b].pixels[kb]) >= TOLERANCE)
                    continue;
                // Exact equality is meant here: edges stored alike are already aligned, while any
                // stored difference, however small, remains a candidate.
                if (edges[a].fractions[ka] - edges[b].fractions[kb] == 0.0)
                    continue;
                const LayerModOption option{a, b, type};
                const quint64 key = alignmentKey(option);
                if (listed.contains(key))
                    continue;
                listed.insert(key);
                found.push_back(option);
            }
        }
    }
    return found;
}

void AlignmentModel::buildRows(const std::vector<LayerModOption> &problems)
{
    // Pairs are found in walking order; each border option keeps its partner, if any. The open
    // lists are looked up by key: a border option's key is its plain partner's.
    std::vector<LayerModOption> borders;
    std::vector<int> borderPartner; // index into plain, or -1
    std::vector<LayerModOption> plain;
    std::vector<bool> plainPaired;
    QHash<quint64, int> unpairedPlain;
    QHash<quint64, int> unpairedBorders;
    for (const LayerModOption &option : problems) {
        if (option.isBorder()) {
            // A border option of type 6 looks for its partner under type 0 with the same layers,
            // type 10 under type 4.
            const quint64 key = alignmentKey({option.first, option.second, option.type - FIRST_BORDER_TYPE});
            const int at = unpairedPlain.value(key, -1);
            if (at >= 0) {
                // Taken out once matched, so a plain option gets one border partner at most.
                unpairedPlain.remove(key);
                plainPaired[at] = true;
            } else {
                unpairedBorders.insert(key, static_cast<int>(borders.size()));
            }
            borders.push_back(option);
            borderPartner.push_back(at);
        } else {
            const quint64 key = alignmentKey(option);
            const int at = unpairedBorders.value(key, -1);
            plain.push_back(option);
            plainPaired.push_back(at >= 0);
            if (at >= 0) {
                unpairedBorders.remove(key);
                borderPartner[at] = static_cast<int>(plain.size()) - 1;
            } else {
                unpairedPlain.insert(key, static_cast<int>(plain.size()) - 1);
            }
        }
    }
    m_rows.clear();
    for (std::size_t i = 0; i < borders.size(); ++i) {
        const int first = static_cast<int>(m_rows.size());
        // A border row without a partner closes its own set. With one, the plain row pushed next
        // closes it, and each row holds the other's index.
        m_rows.push_back({borders[i], true, -1, borderPartner[i] < 0});
        if (borderPartner[i] >= 0) {
            m_rows[first].partner = first + 1;
            m_rows.push_back({plain[borderPartner[i]], false, first, true});
        }
    }
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (!plainPaired[i])
            m_rows.push_back({plain[i], false, -1, true});
    }
    // Only the flags are reset here, not the graph, so rows chosen earlier must be cleared before
    // the list is built again.
    m_selected.assign(m_rows.size(), false);
    m_selectAllState = 0;
}

void AlignmentModel::setSelected(int row, bool selected)
{
    // Leaving early on an unchanged state keeps one graph edge per selected row, so each removal
    // matches one addition.
    if (m_selected.at(row) == selected)
        return;
    m_selected[row] = selected;
    const LayerModOption &option = m_rows[row].option;
    const int a = nodeIndex(option.first, firstKind(option.type));
    const int b = nodeIndex(option.second, secondKind(option.type));
    if (selected)
        addEdge(a, b);
    else
        removeEdge(a, b);
}

void AlignmentModel::click(int row, bool selected)
{
    const int partner = m_rows.at(row).partner;
    setSelected(row, selected);
    if (!selected || partner < 0)
        return;
    // Every withdrawal comes before the chosen option is applied again.
    setSelected(row, false);
    setSelected(partner, false);
    setSelected(row, true);
}

void AlignmentModel::clearAll()
{
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row)
        setSelected(row, false);
}

void AlignmentModel::selectAll()
{
    switch (m_selectAllState) {
    case 0:
        clearAll();
        // Going from the last row to the first lets the upper rows write last where several nodes
        // move the same side.
        for (int row = static_cast<int>(m_rows.size()) - 1; row >= 0; --row)
            setSelected(row, m_rows[row].preferred);
        m_selectAllState = 1;
        break;
    case 1:
        clearAll();
        // This takes the secondary rows of pairs and also the plain rows without a partner, which
        // are not marked preferred either.
        for (int row = static_cast<int>(m_rows.size()) - 1; row >= 0; --row)
            setSelected(row, !m_rows[row].preferred);
        m_selectAllState = 2;
        break;
    default:
        selectEveryRow();
        m_selectAllState = 0;
        break;
    }
}

void AlignmentModel::fixAll()
{
    selectEveryRow();
}

void AlignmentModel::selectEveryRow()
{
    clearAll();
    // Walked upwards, each pair ends with its preferred box chosen.
    for (int row = static_cast<int>(m_rows.size()) - 1; row >= 0; --row) {
        // For a pair in rows 0 and 1, the pass at row 1 leaves the plain box set; the pass at row
        // 0 withdraws it and leaves the border box set.
        setSelected(row, true);
        const int partner = m_rows[row].partner;
        if (partner < 0)
            continue;
        setSelected(row, false);
        setSelected(partner, false);
        setSelected(row, true);
    }
}

bool AlignmentModel::isMoved(int layer) const
{
    // The comparison is exact, so a change far below one displayed pixel still counts as a move.
    const QRectF now = m_layers.at(layer)->getLayerPercentages();
    const AVValues &saved = m_saved.at(layer);
    return now.x() != saved.left || now.y() != saved.top || now.width() != saved.right
           || now.height() != saved.bottom;
}

// Nodes are marked when pushed, not when visited, so one in a cycle is stacked once and the walk
// ends.
bool AlignmentModel::walkGroup(int from, const std::function<bool(int)> &visit) const
{
    std::vector<bool> visited(m_nodes.size(), false);
    std::vector<int> stack{from};
    visited[from] = true;
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        if (visit(node))
            return true;
        for (int next : m_nodes[node].edges) {
            if (!visited[next]) {
                visited[next] = true;
                stack.push_back(next);
            }
        }
    }
    return false;
}

bool AlignmentModel::findPath(int from, int to) const
{
    return walkGroup(from, [to](int node) { return node == to; });
}

void AlignmentModel::addEdge(int a, int b)
{
    // Must be asked before the edge is added, as afterwards a path would always exist. If the two
    // were already joined, the group gains no node and needs no new value.
    const bool joined = findPath(a, b);
    m_nodes[a].edges.push_back(b);
    m_nodes[b].edges.push_back(a);
    if (!joined)
        settle(a);
}

void AlignmentModel::removeEdge(int a, int b)
{
    const auto drop = [](std::vector<int> &edges, int node) {
        const auto at = std::find(edges.begin(), edges.end(), node);
        if (at != edges.end())
            edges.erase(at);
    };
    drop(m_nodes[a].edges, b);
    drop(m_nodes[b].edges, a);
    // Another route still holds the group together, so its lowest layer and its value stay the
    // same.
    if (findPath(a, b))
        return;
    // Each part takes a value of its own. With lefts saved as 0.10, 0.11 and 0.12 and joined in a
    // chain, all stand at 0.10; parting the first two leaves layer 0 at 0.10 and puts layers 1 and
    // 2 at 0.11.
    settle(a);
    settle(b);
}

void AlignmentModel::settle(int from)
{
    const int lowest = getLowestNode(from);
    // A node left alone is its own lowest node and so gets its saved value back.
    propagateValue(lowest, getOriginalValue(m_nodes[lowest]));
}

int AlignmentModel::getLowestNode(int from) const
{
    // Depth first in the order the edges were added; among nodes of one layer the first met stays.
    std::vector<bool> visited(m_nodes.size(), false);
    int lowest = from;
    const std::function<void(int)> walk = [&](int node) {
        visited[node] = true;
        // The strict comparison keeps the first node met. walkGroup() takes the last added
        // neighbour first, so using it here could pick another side of the same layer and so
        // another value.
        if (m_nodes[node].layer < m_nodes[lowest].layer)
            lowest = node;
        for (int next : m_nodes[node].edges) {
            if (!visited[next])
                walk(next);
        }
    };
    walk(from);
    return lowest;
}

void AlignmentModel::propagateValue(int from, double value)
{
    walkGroup(from, [this, value](int node) {
        setValue(m_nodes[node], value);
        // Answering false keeps the walk going through the whole group.
        return false;
    });
}

double AlignmentModel::halfBorder(const Node &node) const
{
    if (node.kind < 4)
        return 0.0;
    const TemplateDesigner *designer = m_canvas.getTemplateDesigner();
    const float zoom = designer ? designer->getZoom() : 1.0f;
    const bool horizontal = node.kind == 4 || node.kind == 6;
    const int span = horizontal ? m_canvas.getWidth() : m_canvas.getHeight();
    // Without a displayed size there is nothing to divide by, and the border counts as having no
    // width.
    if (span <= 0)
        return 0.0;
    const float stroke = m_canvas.getPixelStrokeSize(zoom * m_borders[node.layer]);
    // A stroke of 4 pixels on a span of 800 gives 4 / 800 / 2 = 0.0025.
    return static_cast<double>(stroke) / span / 2.0;
}

double AlignmentModel::getOriginalValue(const Node &node) const
{
    const AVValues &saved = m_saved[node.layer];
    switch (node.kind) {
    case 0:
        return saved.left;
    case 1:
        return saved.top;
    case 2:
        return saved.right;
    case 3:
        return saved.bottom;
    case 4:
        // Outer borders lie outside the layer: left and top subtract the half border, right and
        // bottom add it.
        return saved.left - halfBorder(node);
    case 5:
        return saved.top - halfBorder(node);
    case 6:
        return saved.right + halfBorder(node);
    default:
        return saved.bottom + halfBorder(node);
    }
}

void AlignmentModel::setValue(const Node &node, double value)
{
    Layer *target = m_layers[node.layer];
    // Read anew on each call, so moves made through the layer's other nodes are kept. The opposite
    // edge stays, which stretches or shrinks the layer instead of shifting it.
    const QRectF now = target->getLayerPercentages();
    // Left, top, right, bottom: only the node's own edge moves.
    std::array<double, 4> edges = {now.x(), now.y(), now.width(), now.height()};
    const double half = halfBorder(node);
    // The remainder maps a border kind to its plain side, such as 6 to 2, the right.
    const int side = node.kind % 4;
    // The inverse of getOriginalValue(): the group's value is where the outer border should lie,
    // and the plain edge is found from it. For kind 6 with value 0.5025 and half 0.0025, the right
    // edge becomes 0.5.
    edges[side] = node.kind < 4 ? value : (node.kind < 6 ? value + half : value - half);
    target->setLayerPercentages(QRectF(edges[0], edges[1], edges[2], edges[3]));
}

} // namespace orvella
