#include "pairing_engine/matching.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace quorvane {

namespace {

// Neighbours from explicit lists; a vertex without a list has none. Only neighbours
// from `from` on are walked; `wanted` is a cheap test of the search state, asked
// first; `visit` returns true to stop the walk.
struct ListedGraph {
    int vertices;
    const Adjacency& adjacency;

    int size() const { return vertices; }
    template <class Wanted, class Visit>
    void for_each_neighbour(int v, int from, Wanted&& wanted, Visit&& visit) const {
        if (v >= static_cast<int>(adjacency.size())) return;
        for (int u : adjacency[v])
            if (u >= from && u < vertices && wanted(u) && visit(u)) return;
    }
};

// Neighbours by asking the adjacency test, only for the vertices the search wants.
struct TestedGraph {
    int vertices;
    const AdjacencyTest& adjacent;

    int size() const { return vertices; }
    template <class Wanted, class Visit>
    void for_each_neighbour(int v, int from, Wanted&& wanted, Visit&& visit) const {
        for (int u = from; u < vertices; ++u) {
            if (u == v || !wanted(u)) continue;
            if (!(u < v ? adjacent(u, v) : adjacent(v, u))) continue;
            if (visit(u)) return;
        }
    }
};

// Neighbours below an unmatched v are all matched by the time v is reached (each of
// them took its first free neighbour, and v was free), so only those above are walked.
template <class Graph>
Matching greedy(const Graph& graph) {
    Matching match(graph.size(), -1);
    for (int v = 0; v < graph.size(); ++v) {
        if (match[v] != -1) continue;
        graph.for_each_neighbour(
            v, v + 1, [&](int u) { return u != v && match[u] == -1; },
            [&](int u) {
                match[v] = u;
                match[u] = v;
                return true;
            });
    }
    return match;
}

// One augmenting-path search after another, contracting odd cycles by relabelling
// their vertices with a common base (breadth-first form, O(V^3) in all).
template <class Graph>
class Blossom {
public:
    explicit Blossom(const Graph& graph) : Blossom(graph, greedy(graph)) {}
    Blossom(const Graph& graph, Matching start)
        : graph_(graph), n_(graph.size()), match_(std::move(start)), parent_(n_), base_(n_),
          used_(n_), in_blossom_(n_), seen_(n_) {}

    Matching run() {
        for (int v = 0; v < n_; ++v)
            if (match_[v] == -1) augment_from(v);
        return match_;
    }

    const Matching& matching() const { return match_; }

    // Whether every vertex can be matched: a root whose search fails stays unmatched
    // for good, so the first such root settles it.
    bool match_all() {
        for (int v = 0; v < n_; ++v)
            if (match_[v] == -1 && !augment_from(v)) return false;
        return true;
    }

    // One breadth-first search for an augmenting path from the unmatched `root`.
    bool augment_from(int root) {
        std::fill(used_.begin(), used_.end(), false);
        std::fill(parent_.begin(), parent_.end(), -1);
        for (int i = 0; i < n_; ++i) base_[i] = i;
        used_[root] = true;
        queue_.assign(1, root);
        bool found = false;
        for (std::size_t head = 0; head < queue_.size() && !found; ++head) {
            const int v = queue_[head];
            graph_.for_each_neighbour(
                v, 0,
                [&](int u) {
                    // Same blossom, the matched edge, or an inner vertex already in the tree.
                    if (base_[v] == base_[u] || match_[v] == u) return false;
                    return u == root || outer(u) || parent_[u] == -1;
                },
                [&](int u) {
                    if (u == root || outer(u)) {
                        contract(v, u);
                        return false;
                    }
                    parent_[u] = v;
                    if (match_[u] == -1) {
                        flip_path(u);
                        found = true;
                        return true;
                    }
                    used_[match_[u]] = true;
                    queue_.push_back(match_[u]);
                    return false;
                });
        }
        return found;
    }

    // With the matching maximum, the alternating forest grown from all unmatched vertices
    // at once: its outer vertices, blossoms included, are those that some maximum
    // matching leaves unmatched. Two trees never meet, as that would be an augmenting path.
    std::vector<bool> outer_vertices() {
        std::fill(used_.begin(), used_.end(), false);
        std::fill(parent_.begin(), parent_.end(), -1);
        for (int i = 0; i < n_; ++i) base_[i] = i;
        queue_.clear();
        for (int v = 0; v < n_; ++v)
            if (match_[v] == -1) {
                used_[v] = true;
                queue_.push_back(v);
            }
        for (std::size_t head = 0; head < queue_.size(); ++head) {
            const int v = queue_[head];
            graph_.for_each_neighbour(
                v, 0,
                [&](int u) {
                    if (base_[v] == base_[u] || match_[v] == u) return false;
                    return outer(u) || parent_[u] == -1;
                },
                [&](int u) {
                    // Every unmatched vertex is a root, and so outer.
                    if (match_[u] == -1 || outer(u)) {
                        contract(v, u);
                        return false;
                    }
                    parent_[u] = v;
                    used_[match_[u]] = true;
                    queue_.push_back(match_[u]);
                    return false;
                });
        }
        return std::vector<bool>(used_.begin(), used_.end());
    }

private:
    bool outer(int u) const { return match_[u] != -1 && parent_[match_[u]] != -1; }

    void contract(int v, int u) {
        const int b = common_ancestor(v, u);
        std::fill(in_blossom_.begin(), in_blossom_.end(), false);
        mark_path(v, b, u);
        mark_path(u, b, v);
        for (int i = 0; i < n_; ++i) {
            if (!in_blossom_[base_[i]]) continue;
            base_[i] = b;
            if (!used_[i]) {
                used_[i] = true;
                queue_.push_back(i);
            }
        }
    }

    int common_ancestor(int a, int b) {
        std::fill(seen_.begin(), seen_.end(), false);
        for (;;) {
            a = base_[a];
            seen_[a] = true;
            if (match_[a] == -1) break;
            a = parent_[match_[a]];
        }
        for (;;) {
            b = base_[b];
            if (seen_[b]) return b;
            b = parent_[match_[b]];
        }
    }

    void mark_path(int v, int b, int child) {
        while (base_[v] != b) {
            in_blossom_[base_[v]] = in_blossom_[base_[match_[v]]] = true;
            parent_[v] = child;
            child = match_[v];
            v = parent_[match_[v]];
        }
    }

    void flip_path(int w) {
        while (w != -1) {
            const int p = parent_[w];
            const int next = match_[p];
            match_[w] = p;
            match_[p] = w;
            w = next;
        }
    }

    const Graph& graph_;
    int n_;
    Matching match_;
    std::vector<int> parent_, base_, queue_;
    std::vector<char> used_, in_blossom_, seen_;
};

bool all_matched(const Matching& match) {
    return std::find(match.begin(), match.end(), -1) == match.end();
}

template <class Graph>
bool perfect(const Graph& graph) {
    if (graph.size() % 2 != 0) return false;
    if (all_matched(greedy(graph))) return true;
    return Blossom<Graph>(graph).match_all();
}

}  // namespace

Matching greedy_matching(int size, const Adjacency& adjacency) {
    return greedy(ListedGraph{std::max(size, 0), adjacency});
}

Matching maximum_matching(int size, const Adjacency& adjacency) {
    const ListedGraph graph{std::max(size, 0), adjacency};
    return Blossom<ListedGraph>(graph).run();
}

bool has_perfect_matching(int size, const Adjacency& adjacency) {
    return perfect(ListedGraph{std::max(size, 0), adjacency});
}

std::vector<int> unpairable(int size, const Adjacency& adjacency) {
    const Matching match = maximum_matching(size, adjacency);
    std::vector<int> left;
    for (int v = 0; v < static_cast<int>(match.size()); ++v)
        if (match[v] == -1) left.push_back(v);
    return left;
}

bool has_perfect_matching(int size, const AdjacencyTest& adjacent) {
    return perfect(TestedGraph{std::max(size, 0), adjacent});
}

int unmatched_count(int size, const AdjacencyTest& adjacent) {
    const TestedGraph graph{std::max(size, 0), adjacent};
    auto unmatched = [](const Matching& match) { return static_cast<int>(std::count(match.begin(), match.end(), -1)); };
    const int greedy_left = unmatched(greedy(graph));
    if (greedy_left <= 1) return greedy_left;
    return unmatched(Blossom<TestedGraph>(graph).run());
}

int Deficiency::unmatched() const { return static_cast<int>(std::count(matching.begin(), matching.end(), -1)); }

Deficiency deficiency(int size, const AdjacencyTest& adjacent) {
    const TestedGraph graph{std::max(size, 0), adjacent};
    Blossom<TestedGraph> search(graph);
    Matching matching = search.run();
    return {std::move(matching), search.outer_vertices()};
}

namespace {

// An augmenting path from `row` over the columns not yet seen: moves the rows on it
// to other columns so that `row` gets one.
bool place_row(int row, const std::vector<std::uint64_t>& allowed, std::vector<int>& row_of, std::uint64_t& seen) {
    for (std::uint64_t open = allowed[row] & ~seen; open; open = allowed[row] & ~seen) {
        const int column = __builtin_ctzll(open);
        seen |= std::uint64_t(1) << column;
        if (row_of[column] < 0 || place_row(row_of[column], allowed, row_of, seen)) {
            row_of[column] = row;
            return true;
        }
    }
    return false;
}

// Whether every row can take its own column among the allowed cells (Kuhn's
// augmenting paths, a bit per column): without it the weighted search need not
// begin. Only asked of up to 64 columns, where it costs little beside that search.
bool assignable(int size, const std::vector<long long>& costs) {
    std::vector<std::uint64_t> allowed(size, 0);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            if (costs[static_cast<std::size_t>(row) * size + column] != FORBIDDEN)
                allowed[row] |= std::uint64_t(1) << column;
    std::vector<int> row_of(size, -1);
    std::vector<char> has_column(size, 0);
    std::uint64_t taken = 0;
    for (int row = 0; row < size; ++row) {
        const std::uint64_t open = allowed[row] & ~taken;
        if (!open) continue;
        const int column = __builtin_ctzll(open);
        row_of[column] = row;
        has_column[row] = 1;
        taken |= std::uint64_t(1) << column;
    }
    for (int row = 0; row < size; ++row) {
        std::uint64_t seen = 0;
        if (!has_column[row] && !place_row(row, allowed, row_of, seen)) return false;
    }
    return true;
}

}  // namespace

std::optional<Assignment> least_cost_assignment(int size, const std::vector<long long>& costs,
                                                const Assignment* start) {
    if (size <= 0) return Assignment{};
    if (size <= 64 && !assignable(size, costs)) return std::nullopt;
    long long highest = 0;
    for (long long cost : costs) highest = std::max(highest, cost);
    // A forbidden cell costs more than any assignment without one: it is used only
    // when there is no such assignment.
    const long long forbidden = (highest + 1) * (size + 1);
    const auto width = static_cast<std::size_t>(size);
    std::vector<long long> cost(costs.size());
    for (std::size_t cell = 0; cell < costs.size(); ++cell) cost[cell] = costs[cell] == FORBIDDEN ? forbidden : costs[cell];
    const long long unreached = std::numeric_limits<long long>::max() / 4;
    // Potentials of rows and columns, and the row each column is assigned (0: none);
    // rows and columns count from 1, column 0 stands for the row being placed.
    std::vector<long long> row_potential(size + 1, 0), column_potential(size + 1, 0);
    std::vector<int> assigned(size + 1, 0), came_from(size + 1, 0);
    // Feasible potentials from the least cells of each row, then of each column, and
    // every row that finds a free cell they make tight assigned at once: most rows
    // need no search of their own.
    std::vector<char> row_assigned(size + 1, 0);
    if (start) {
        // Any column potentials are made feasible by each row's least reduced cell; the
        // start's cells that they make tight are taken first.
        std::copy(start->column_potential.begin(), start->column_potential.end(), column_potential.begin() + 1);
        for (int row = 1; row <= size; ++row) {
            const long long* cells = &cost[(row - 1) * width];
            long long least = unreached;
            for (int column = 1; column <= size; ++column)
                least = std::min(least, cells[column - 1] - column_potential[column]);
            row_potential[row] = least;
            const int column = start->column_of[row - 1] + 1;
            if (column > 0 && !assigned[column] && cells[column - 1] == least + column_potential[column]) {
                assigned[column] = row;
                row_assigned[row] = 1;
            }
        }
    } else {
        for (int row = 1; row <= size; ++row) {
            const long long* cells = &cost[(row - 1) * width];
            row_potential[row] = *std::min_element(cells, cells + size);
        }
        for (int column = 1; column <= size; ++column) {
            long long least = unreached;
            for (int row = 1; row <= size; ++row)
                least = std::min(least, cost[(row - 1) * width + column - 1] - row_potential[row]);
            column_potential[column] = least;
        }
    }
    for (int row = 1; row <= size; ++row) {
        if (row_assigned[row]) continue;
        const long long* cells = &cost[(row - 1) * width];
        for (int column = 1; column <= size; ++column)
            if (!assigned[column] && cells[column - 1] == row_potential[row] + column_potential[column]) {
                assigned[column] = row;
                row_assigned[row] = 1;
                break;
            }
    }
    // Each unassigned row by a shortest path of reduced costs to a free column; the
    // potentials of the columns it passes are moved once, at the end of its search.
    std::vector<long long> distance(size + 1);
    std::vector<char> visited(size + 1);
    std::vector<int> passed;
    for (int row = 1; row <= size; ++row) {
        if (row_assigned[row]) continue;
        assigned[0] = row;
        int column = 0;
        std::fill(distance.begin(), distance.end(), unreached);
        std::fill(visited.begin(), visited.end(), 0);
        distance[0] = 0;
        passed.clear();
        do {
            visited[column] = 1;
            passed.push_back(column);
            const int from_row = assigned[column];
            const long long* cells = &cost[(from_row - 1) * width];
            const long long from = distance[column] - row_potential[from_row];
            long long nearest = unreached;
            int next = 0;
            for (int other = 1; other <= size; ++other) {
                if (visited[other]) continue;
                const long long reached = from + cells[other - 1] - column_potential[other];
                if (reached < distance[other]) {
                    distance[other] = reached;
                    came_from[other] = column;
                }
                if (distance[other] < nearest) {
                    nearest = distance[other];
                    next = other;
                }
            }
            column = next;
        } while (assigned[column] != 0);
        const long long length = distance[column];
        for (int at : passed) {
            row_potential[assigned[at]] += length - distance[at];
            column_potential[at] -= length - distance[at];
        }
        while (column != 0) {
            const int previous = came_from[column];
            assigned[column] = assigned[previous];
            column = previous;
        }
    }
    Assignment assignment;
    assignment.column_of.assign(size, -1);
    for (int column = 1; column <= size; ++column) {
        const long long value = costs[static_cast<std::size_t>(assigned[column] - 1) * size + column - 1];
        if (value == FORBIDDEN) return std::nullopt;
        assignment.cost += value;
        assignment.column_of[assigned[column] - 1] = column - 1;
    }
    assignment.row_potential.assign(row_potential.begin() + 1, row_potential.end());
    assignment.column_potential.assign(column_potential.begin() + 1, column_potential.end());
    return assignment;
}

std::optional<PerfectCompletion> PerfectCompletion::of(int size, AdjacencyTest adjacent) {
    if (size < 0 || size % 2 != 0) return std::nullopt;
    const TestedGraph graph{size, adjacent};
    Blossom<TestedGraph> search(graph);
    if (!search.match_all()) return std::nullopt;
    return PerfectCompletion(std::move(adjacent), search.matching());
}

PerfectCompletion::PerfectCompletion(AdjacencyTest adjacent, Matching match)
    : adjacent_(std::move(adjacent)), paired_(match.size(), false), match_(std::move(match)) {}

// With i and j taken out, their partners a and b are the only unmatched vertices
// left; the rest is completable exactly when a path joins them: mostly the edge
// between them, otherwise what the search from a alone finds (or not).
bool PerfectCompletion::pair(int i, int j) {
    const auto at = [](int v) { return static_cast<std::size_t>(v); };
    const int a = match_[at(i)];
    const int b = match_[at(j)];
    paired_[at(i)] = paired_[at(j)] = true;
    if (a == j) return true;
    const AdjacencyTest among_unpaired = [this, &at](int u, int v) {
        return !paired_[at(u)] && !paired_[at(v)] && adjacent_(u, v);
    };
    const auto joined = [&](int u, int v) { return among_unpaired(std::min(u, v), std::max(u, v)); };
    const auto rematch = [&](int u, int v) {
        match_[at(u)] = v;
        match_[at(v)] = u;
    };
    match_[at(i)] = match_[at(j)] = -1;
    if (joined(a, b)) {
        rematch(a, b);
        return true;
    }
    // Next most common: a - x = y - b, found by one scan.
    for (int x = 0; x < static_cast<int>(match_.size()); ++x) {
        if (paired_[at(x)] || x == a || x == b) continue;
        const int y = match_[at(x)];
        if (joined(a, x) && joined(y, b)) {
            rematch(a, x);
            rematch(y, b);
            return true;
        }
    }
    match_[at(i)] = a;
    match_[at(j)] = b;
    Matching trial = match_;
    trial[at(i)] = trial[at(j)] = trial[at(a)] = trial[at(b)] = -1;
    // The search keeps a reference to its graph: the graph must outlive it.
    const TestedGraph rest{static_cast<int>(match_.size()), among_unpaired};
    Blossom<TestedGraph> search(rest, std::move(trial));
    if (search.augment_from(a)) {
        match_ = search.matching();
        return true;
    }
    paired_[at(i)] = paired_[at(j)] = false;
    return false;
}

}  // namespace quorvane
