// Pairability: maximum matchings in a general graph (Edmonds' blossom algorithm).
//
// Vertices are positions 0..size-1 in a caller's list; edges are the pairings allowed.
// Which vertices a maximum matching leaves over depends on the greedy start and the
// visiting orders below, and the failure diagnosis names them, so those orders are fixed.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace quorvane {

// For each vertex, its neighbours in increasing order.
using Adjacency = std::vector<std::vector<int>>;
// Entry v is the partner of v, or -1 when v is unmatched.
using Matching = std::vector<int>;

// Calls pairable(items[i], items[j]) once for every i < j, in increasing order of i then j.
template <class Item, class Pairable>
Adjacency build_adjacency(const std::vector<Item>& items, Pairable&& pairable) {
    Adjacency adjacency(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (pairable(items[i], items[j])) {
                adjacency[i].push_back(static_cast<int>(j));
                adjacency[j].push_back(static_cast<int>(i));
            }
    return adjacency;
}

// Each unmatched vertex from 0 up takes its first unmatched neighbour.
Matching greedy_matching(int size, const Adjacency& adjacency);
// The greedy matching grown by breadth-first augmenting searches from each vertex it left over.
Matching maximum_matching(int size, const Adjacency& adjacency);
bool has_perfect_matching(int size, const Adjacency& adjacency);
// The vertices maximum_matching leaves unmatched, in increasing order.
std::vector<int> unpairable(int size, const Adjacency& adjacency);

// The same question on a graph given by a symmetric test of two vertices (the lower
// first), for fields too large to list every edge: neighbours are visited in
// increasing order, so the answer is that of the listed graph.
using AdjacencyTest = std::function<bool(int, int)>;
bool has_perfect_matching(int size, const AdjacencyTest& adjacent);

// How many vertices every maximum matching leaves unmatched. Most graphs are settled
// by the greedy start; only a graph it leaves more than one vertex of is searched.
int unmatched_count(int size, const AdjacencyTest& adjacent);

// Who can be left out (Gallai-Edmonds): every maximum matching leaves as many vertices
// unmatched; leaving out a vertex that some maximum matching leaves unmatched (a
// missable one) leaves one fewer, leaving out any other vertex leaves one more. So in a
// graph of odd size, the rest has a perfect matching exactly when the vertex left out
// is missable and one vertex is unmatched.
struct Deficiency {
    Matching matching;  // that of maximum_matching on the listed graph
    std::vector<bool> missable;

    int unmatched() const;
};
Deficiency deficiency(int size, const AdjacencyTest& adjacent);

// The least total cost of assigning each of `size` rows its own column (the Hungarian
// method), costs given row by row; FORBIDDEN marks a cell no assignment may use. The
// potentials prove it: no cell costs less than its row's and its column's together, and
// exactly the assignments made of cells costing that much are the least ones.
inline constexpr long long FORBIDDEN = -1;
struct Assignment {
    long long cost = 0;
    std::vector<long long> row_potential, column_potential;
    std::vector<int> column_of;  // by row: the column it takes, or -1 in a start

    bool tight(int row, int column, long long cell_cost) const {
        return cell_cost != FORBIDDEN && cell_cost == row_potential[row] + column_potential[column];
    }
};
// Nothing when every assignment needs a forbidden cell. The column potentials and
// the cells of a like assignment to start from spare most of the search; any will do.
std::optional<Assignment> least_cost_assignment(int size, const std::vector<long long>& costs,
                                                const Assignment* start = nullptr);

// Pairing the vertices of a graph one pair at a time without ever leaving a rest
// that cannot be completed. A perfect matching of the vertices not yet paired is
// kept as proof, so each pair tried costs one augmenting-path search, not a
// matching of the whole rest.
class PerfectCompletion {
public:
    // Nothing when the graph (given by a symmetric test, the lower vertex first)
    // has no perfect matching.
    static std::optional<PerfectCompletion> of(int size, AdjacencyTest adjacent);

    // Pairs the unpaired, adjacent i and j when the other unpaired vertices can
    // still all be paired; otherwise answers false and changes nothing.
    bool pair(int i, int j);

private:
    PerfectCompletion(AdjacencyTest adjacent, Matching match);

    AdjacencyTest adjacent_;
    std::vector<bool> paired_;
    Matching match_;
};

}  // namespace quorvane
