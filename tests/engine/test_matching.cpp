/*
 * Checks the matching routines on graphs and cost matrices. Small hand-made graphs fix exact
 * answers, including which of several equally large matchings is returned. Random ones, drawn from
 * fixed seeds, are compared with slow exhaustive searches, which is why they stay small. A graph
 * is given either as neighbour lists or as a function that tells whether two vertices are joined,
 * and the tests turn the first form into the second to see that both lead to the same answer. A
 * matching holds the partner of each vertex, or -1.
 */
#include "pairing_engine/matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>

namespace quorvane {
namespace {

using Edges = std::vector<std::pair<int, int>>;

// Vertices are numbered by their position, so the positions in the lists are the vertex numbers
// themselves.
Adjacency graph(int size, const Edges& edges) {
    std::vector<int> vertices(size);
    for (int i = 0; i < size; ++i) vertices[i] = i;
    // Edges are accepted in both directions, so a table may write {4, 0} although the builder asks
    // for 0 and 4.
    return build_adjacency(vertices, [&](int a, int b) {
        for (auto [x, y] : edges)
            if ((x == a && y == b) || (x == b && y == a)) return true;
        return false;
    });
}

// The returned function keeps a reference to the lists, so the graph must outlive it.
AdjacencyTest test_of(const Adjacency& adjacency) {
    return [&adjacency](int a, int b) {
        for (int u : adjacency[a])
            if (u == b) return true;
        return false;
    };
}

int matched_pairs(const Matching& match) {
    int count = 0;
    // A pair is counted at its lower vertex, and -1 is never above v: {2, 3, 0, 1} gives 2, {1, 0,
    // -1, -1} gives 1.
    for (int v = 0; v < static_cast<int>(match.size()); ++v)
        if (match[v] > v) ++count;
    return count;
}

// Largest matching by trying every way to treat the lowest free vertex.
int brute_force_maximum(const Adjacency& adjacency, std::vector<bool>& used, int from) {
    // Returns the number of pairs possible among the vertices not marked as used. A caller can
    // mark a vertex beforehand to take it out of the graph.
    const int n = static_cast<int>(adjacency.size());
    while (from < n && used[from]) ++from;
    if (from >= n) return 0;
    used[from] = true;
    // First the vertex is left without a partner. It stays marked meanwhile, so no later vertex
    // can choose it.
    int best = brute_force_maximum(adjacency, used, from + 1);
    for (int u : adjacency[from])
        if (!used[u]) {
            used[u] = true;
            best = std::max(best, 1 + brute_force_maximum(adjacency, used, from + 1));
            // The marks are taken back after each try, so the vector returns to the caller
            // unchanged and can serve for another count.
            used[u] = false;
        }
    used[from] = false;
    return best;
}

TEST(BuildAdjacency, AsksEachUnorderedPairOnceLowerPositionFirst) {
    const std::vector<char> items = {'a', 'b', 'c', 'd'};
    std::vector<std::pair<char, char>> asked;
    const Adjacency adjacency = build_adjacency(items, [&](char x, char y) {
        asked.emplace_back(x, y);
        // Letters instead of numbers show that the function receives the items, while the lists
        // below hold their positions. Of the six pairs only b-c is refused.
        return x == 'a' || y == 'd';
    });
    const std::vector<std::pair<char, char>> expected = {
        {'a', 'b'}, {'a', 'c'}, {'a', 'd'}, {'b', 'c'}, {'b', 'd'}, {'c', 'd'}};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(adjacency, (Adjacency{{1, 2, 3}, {0, 3}, {0, 3}, {0, 1, 2}}));
}

TEST(Matching, KnownGraphs) {
    struct Case {
        const char* name;
        int size;
        Edges edges;
        // Each vertex in turn takes its first free neighbour. With the edges 0-1, 0-2 and 1-3,
        // vertex 0 takes 1, and 2 and 3 are stranded.
        Matching greedy;
        // The exact partners are compared, not just the number of pairs. In the same graph the
        // path 2-0-1-3 is flipped, which replaces the pair 0-1 by 0-2 and 1-3. In the star, 0
        // keeps 1 although 2 or 3 would do as well.
        Matching maximum;
        bool perfect;
        std::vector<int> left_over;
    };
    // In the blossom case the greedy pairs 0-1 and 2-3 strand 4 and 5. The way out leads through
    // the cycle of five, and ends with 0-4, 1-2 and 3-5. The empty field counts as perfectly
    // matched.
    const Case cases[] = {
        {"empty field", 0, {}, {}, {}, true, {}},
        {"augmenting path from the first stranded vertex", 4, {{0, 1}, {0, 2}, {1, 3}},
         {1, 0, -1, -1}, {2, 3, 0, 1}, true, {}},
        {"star", 4, {{0, 1}, {0, 2}, {0, 3}}, {1, 0, -1, -1}, {1, 0, -1, -1}, false, {2, 3}},
        {"odd cycle contracted into a blossom", 6,
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {3, 5}},
         {1, 0, 3, 2, -1, -1}, {4, 2, 1, 5, 0, 3}, true, {}},
        {"isolated vertex always left over", 4, {{0, 1}, {1, 2}, {0, 2}}, {1, 0, -1, -1},
         {1, 0, -1, -1}, false, {2, 3}},
        {"odd size", 3, {{0, 1}, {1, 2}}, {1, 0, -1}, {1, 0, -1}, false, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Adjacency adjacency = graph(c.size, c.edges);
        EXPECT_EQ(greedy_matching(c.size, adjacency), c.greedy);
        EXPECT_EQ(maximum_matching(c.size, adjacency), c.maximum);
        EXPECT_EQ(has_perfect_matching(c.size, adjacency), c.perfect);
        EXPECT_EQ(has_perfect_matching(c.size, test_of(adjacency)), c.perfect);
        EXPECT_EQ(unpairable(c.size, adjacency), c.left_over);
    }
}

TEST(Matching, OddFieldIsAnsweredWithoutAskingAnything) {
    int asked = 0;
    // Five vertices leave one over whatever the edges are, so the answer is known before any pair
    // is looked at.
    EXPECT_FALSE(has_perfect_matching(5, [&](int, int) {
        ++asked;
        return true;
    }));
    EXPECT_EQ(asked, 0);
}

TEST(Matching, MaximumOnRandomGraphsMatchesExhaustiveSearch) {
    std::mt19937 random(20260415);
    for (int round = 0; round < 300; ++round) {
        const int size = 1 + static_cast<int>(random() % 11);
        const double density = 0.15 + 0.1 * (random() % 6);
        std::vector<int> vertices(size);
        for (int i = 0; i < size; ++i) vertices[i] = i;
        // The answer is drawn at the moment of asking. That gives a consistent graph because the
        // builder asks for each unordered pair once.
        const Adjacency adjacency = build_adjacency(vertices, [&](int, int) {
            return std::uniform_real_distribution<double>(0, 1)(random) < density;
        });
        SCOPED_TRACE("graph " + std::to_string(round));

        const Matching match = maximum_matching(size, adjacency);
        for (int v = 0; v < size; ++v)
            if (match[v] != -1) {
                // Partners must name each other and be joined by an edge; otherwise the right
                // number of pairs would prove nothing.
                EXPECT_EQ(match[match[v]], v);
                EXPECT_TRUE(test_of(adjacency)(v, match[v]));
            }
        std::vector<bool> used(size, false);
        const int best = brute_force_maximum(adjacency, used, 0);
        EXPECT_EQ(matched_pairs(match), best);
        // A perfect matching uses every vertex, so twice the largest number of pairs must equal
        // the size. For odd sizes this is false by itself.
        EXPECT_EQ(has_perfect_matching(size, adjacency), 2 * best == size);
        EXPECT_EQ(has_perfect_matching(size, test_of(adjacency)), 2 * best == size);
        EXPECT_EQ(static_cast<int>(unpairable(size, adjacency).size()), size - 2 * best);
    }
}

// Leaving a vertex out costs a pair exactly when it is not missable, which the
// exhaustive search checks vertex by vertex.
TEST(Deficiency, MissableVerticesOnRandomGraphsMatchExhaustiveSearch) {
    std::mt19937 random(20261216);
    int missable = 0, not_missable = 0;
    for (int round = 0; round < 400; ++round) {
        const int size = 1 + static_cast<int>(random() % 12);
        const double density = 0.1 + 0.1 * (random() % 6);
        std::vector<int> vertices(size);
        for (int i = 0; i < size; ++i) vertices[i] = i;
        const Adjacency adjacency = build_adjacency(vertices, [&](int, int) {
            return std::uniform_real_distribution<double>(0, 1)(random) < density;
        });
        SCOPED_TRACE("graph " + std::to_string(round));

        const Deficiency found = deficiency(size, test_of(adjacency));
        EXPECT_EQ(found.matching, maximum_matching(size, adjacency));
        std::vector<bool> used(size, false);
        const int best = brute_force_maximum(adjacency, used, 0);
        EXPECT_EQ(found.unmatched(), size - 2 * best);
        // The loop below indexes this list by vertex, so a wrong length has to end the test here.
        ASSERT_EQ(static_cast<int>(found.missable.size()), size);
        for (int v = 0; v < size; ++v) {
            // Marking v as used takes it out of the graph. If the count stays the same, some
            // largest matching does without v. In the path 0-1-2 this holds for both ends but not
            // for the middle, without which no pair is left.
            used[v] = true;
            const bool keeps_every_pair = brute_force_maximum(adjacency, used, 0) == best;
            used[v] = false;
            EXPECT_EQ(found.missable[v], keeps_every_pair) << "vertex " << v;
            ++(keeps_every_pair ? missable : not_missable);
        }
    }
    // Both kinds of vertex must have turned up, or the comparison would have tested one answer
    // only.
    EXPECT_GT(missable, 0);
    EXPECT_GT(not_missable, 0);
}

// The potentials must prove the least cost: the least assignments are exactly those
// made of tight cells, which the exhaustive search checks permutation by permutation.
TEST(LeastCostAssignment, RandomMatricesMatchExhaustiveSearch) {
    std::mt19937 random(20261217);
    int without_assignment = 0;
    for (int round = 0; round < 400; ++round) {
        const int size = 1 + static_cast<int>(random() % 6);
        // The matrix is stored row by row: the cell of a row and column is at row * size + column.
        std::vector<long long> costs(static_cast<std::size_t>(size) * size);
        // About a quarter of the cells are forbidden. The others are drawn either from 0 to 2,
        // which makes several least assignments likely, or from below a million.
        for (long long& cost : costs)
            cost = random() % 4 == 0 ? FORBIDDEN : static_cast<long long>(random() % (random() % 2 ? 3 : 1000000));
        SCOPED_TRACE("matrix " + std::to_string(round));

        // Every other matrix starts from arbitrary potentials and cells, as from a
        // like assignment: the answer must not depend on them.
        Assignment start;
        for (int column = 0; column < size; ++column) {
            start.column_potential.push_back(static_cast<long long>(random() % 2000000) - 1000000);
            // Values run from -1 to size - 1 and may repeat, so the start need not be a valid
            // assignment.
            start.column_of.push_back(static_cast<int>(random() % (size + 1)) - 1);
        }
        const std::optional<Assignment> found = least_cost_assignment(size, costs, round % 2 ? &start : nullptr);
        std::vector<int> column_of(size);
        // The columns start in ascending order, because next_permutation reaches every permutation
        // only from there. Size 6 gives 720.
        for (int row = 0; row < size; ++row) column_of[row] = row;
        std::optional<long long> least;
        std::vector<std::pair<long long, bool>> permutations;  // cost, all cells tight
        do {
            long long total = 0;
            bool allowed = true, tight = true;
            for (int row = 0; row < size && allowed; ++row) {
                const long long cost = costs[row * size + column_of[row]];
                allowed = cost != FORBIDDEN;
                total += cost;
                // Without a found assignment there are no potentials to ask, so the check on found
                // must come before its use.
                tight = tight && found && found->tight(row, column_of[row], cost);
            }
            if (!allowed) continue;
            permutations.emplace_back(total, tight);
            if (!least || total < *least) least = total;
        } while (std::next_permutation(column_of.begin(), column_of.end()));

        // This has to be a fatal check, since the lines below read both values when least is set.
        ASSERT_EQ(found.has_value(), least.has_value());
        if (!least) {
            ++without_assignment;
            continue;
        }
        EXPECT_EQ(found->cost, *least);
        // The cost of a permutation is the sum of all potentials plus what its cells cost above
        // theirs. No cell lies below its potentials, so the total is least exactly when every cell
        // is tight.
        for (const auto& [total, tight] : permutations) EXPECT_EQ(tight, total == *least);
        for (int row = 0; row < size; ++row)
            for (int column = 0; column < size; ++column) {
                const long long cost = costs[row * size + column];
                if (cost != FORBIDDEN) {
                    // This bound is what makes the potentials a proof: an allowed cell below it
                    // could lead to a cheaper assignment made of cells that are not tight.
                    EXPECT_GE(cost, found->row_potential[row] + found->column_potential[column]);
                }
            }
    }
    EXPECT_GT(without_assignment, 0);
}

TEST(PerfectCompletion, EveryPairAcceptedExactlyWhenTheRestCanStillBePaired) {
    std::mt19937 random(20261215);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        const int size = 2 * (1 + static_cast<int>(random() % 7));
        const double density = 0.2 + 0.1 * (random() % 6);
        std::vector<int> vertices(size);
        for (int i = 0; i < size; ++i) vertices[i] = i;
        const Adjacency adjacency = build_adjacency(vertices, [&](int, int) {
            return std::uniform_real_distribution<double>(0, 1)(random) < density;
        });
        SCOPED_TRACE("graph " + std::to_string(round));
        // No object is returned when the graph has no perfect matching, as there would be nothing
        // to complete.
        std::optional<PerfectCompletion> completion = PerfectCompletion::of(size, test_of(adjacency));
        ASSERT_EQ(completion.has_value(), has_perfect_matching(size, adjacency));
        if (!completion) continue;

        // Pairs are offered in a random order; the rest is checked from scratch.
        std::vector<bool> paired(size, false);
        Edges offers;
        for (int a = 0; a < size; ++a)
            for (int b : adjacency[a])
                if (a < b) offers.emplace_back(a, b);
        std::shuffle(offers.begin(), offers.end(), random);
        for (auto [a, b] : offers) {
            if (paired[a] || paired[b]) continue;
            std::vector<int> rest;
            for (int v = 0; v < size; ++v)
                if (!paired[v] && v != a && v != b) rest.push_back(v);
            // The remaining vertices are renumbered from 0, so the function translates positions
            // back into vertices before it looks for the edge.
            const bool completable = has_perfect_matching(static_cast<int>(rest.size()), [&](int x, int y) {
                return test_of(adjacency)(rest[x], rest[y]);
            });
            // An accepted pair is fixed for the offers that follow, while a refused one must leave
            // the earlier pairs as they were.
            EXPECT_EQ(completion->pair(a, b), completable) << a << "-" << b;
            if (completable) {
                paired[a] = paired[b] = true;
                ++accepted;
            } else {
                ++refused;
            }
        }
        // One pass over the edges is enough. The free vertices can be paired at every step, and a
        // refused edge stays impossible later: if it fitted then, it would have fitted together
        // with the pairs accepted in between.
        EXPECT_EQ(std::count(paired.begin(), paired.end(), true), size);
    }
    // Both answers were put to the test.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace quorvane
