/*
 * Checks the task and word-puzzle rules of uiData by writing its static progress fields directly
 * and then calling the rule functions. Progress is a count for each task id, capped at that task's
 * target, and completion looks only at the current task. Merges are mapped to the task ids they
 * advance. The picking tests seed the shared generator so that a failure repeats, and the fixture
 * puts the generator back afterwards.
 */
#include <cctype>
#include <cstdlib>

#include "engine/base/Random.h"
#include "tests/game/data/DataFixture.h"

class Tasks : public DataTest {};

TEST_F(Tasks, TableTargetsAndRewards) {
    // Indexed by task id; the cases in the tests below rely on these targets, such as 8 for tasks
    // 2 to 5.
    const int targets[22] = {10, 1, 8, 8, 8, 8, 4, 2, 2, 1, 1, 1, 1, 1, 1, 15, 20, 25, 30, 1, 3, 1};
    for (int id = 0; id < 22; ++id) {
        EXPECT_EQ(uiData::getTaskMaxCount(id), targets[id]) << id;
        EXPECT_EQ(uiData::taskData[id][1], 10) << id;
        EXPECT_EQ(uiData::taskData[id][2], 0) << id;
    }
}

TEST_F(Tasks, CountModifyCapsAtTheTarget) {
    struct Case {
        int id, start, delta, after;
        bool reached;
    };
    // The result tells whether the count stands at the target after the call, not whether this
    // call got it there. Task 2 at 5 plus 10 is stored as 8, not 15; task 18 at 29 plus 0 stays
    // one short of 30.
    const Case cases[] = {
        {0, 0, 1, 1, false}, {0, 9, 1, 10, true},          {0, 10, 1, 10, true},  // at target: stays, true
        {2, 5, 10, 8, true}, {20, 0, 3, 3, true},          {18, 29, 0, 29, false},
        {1, 0, 1, 1, true},  {16, 0, INT32_MAX, 20, true},
    };
    for (const Case& c : cases) {
        uiData::curTaskCount[c.id] = c.start;
        EXPECT_EQ(uiData::taksCountModify(c.id, c.delta), c.reached)
            << c.id << " " << c.start << "+" << c.delta;
        EXPECT_EQ(uiData::getTaskCurCount(c.id), c.after) << c.id;
    }
    // Valid ids run from 0 to 21, so 22 and -1 are the nearest ids outside.
    EXPECT_FALSE(uiData::taksCountModify(22, 1));
    EXPECT_FALSE(uiData::taksCountModify(-1, 1));
    EXPECT_EQ(uiData::getTaskMaxCount(99), 0);
    EXPECT_TRUE(logged("out of range"));
}

TEST_F(Tasks, CompleteOnlyForTheCurrentTask) {
    uiData::curTaskID = 3;
    uiData::curTaskCount[3] = 7;
    // Task 4 is at its target of 8 but is not current, so it must not make the check pass while
    // task 3 has 7 of 8.
    uiData::curTaskCount[4] = 8;
    EXPECT_FALSE(uiData::CheckTaskComplete());
    uiData::taksCountModify(3, 1);
    EXPECT_TRUE(uiData::CheckTaskComplete());
}

TEST_F(Tasks, MergeAdvancesTheRightTasks) {
    struct Case {
        int v, n;
        std::vector<int> tasks;
    };
    // A tile v is worth 2 to the power v, and the total is rounded down to a power of two: seven
    // 2s total 14 and count as 8, while sixteen 4s make 64. Ids are compared in the order they are
    // returned.
    const Case cases[] = {
        {1, 8, {1, 3}},  // eight 2s make a 16
        {1, 7, {2}},     // seven 2s make an 8
        {1, 2, {}},      // a 4 advances nothing
        {2, 2, {2}},    {2, 16, {11, 5}}, {5, 8, {14, 7}}, {6, 8, {8}},
        {9, 2, {9}},    {10, 2, {10}},    {10, 4, {}},     {11, 2, {}},  // 12 and up: nothing
        {10, 16, {}},
    };
    for (const Case& c : cases) {
        int out[2] = {-1, -1};
        // The return value is how many entries of out were filled, two at most in these cases.
        int k = uiData::tasksForMerge(c.v, c.n, out);
        EXPECT_EQ(std::vector<int>(out, out + k), c.tasks) << c.n << " tiles of " << c.v;
    }
}

TEST_F(Tasks, NextTaskDiffersAndStartsAtZero) {
    eng::Random::shared().seed(99);
    for (int k = 0; k < 300; ++k) {
        int before = uiData::curTaskID;
        // Setting every count to 1 means a zero on the picked task can only come from the pick
        // itself.
        for (int id = 0; id < 22; ++id) uiData::curTaskCount[id] = 1;
        uiData::antoCreateNewTask();
        ASSERT_NE(uiData::curTaskID, before);
        ASSERT_GE(uiData::curTaskID, 0);
        ASSERT_LT(uiData::curTaskID, 22);
        ASSERT_EQ(uiData::curTaskCount[uiData::curTaskID], 0);
    }
}

TEST_F(Tasks, NextWordDiffersAndClearsProgress) {
    eng::Random::shared().seed(5);
    for (int k = 0; k < 300; ++k) {
        int before = uiData::curWordID;
        uiData::curWordGetCount = 5;
        for (bool& f : uiData::wordCharAppear) f = true;
        uiData::antoCreateNewWordTask();
        ASSERT_NE(uiData::curWordID, before);
        ASSERT_LT(uiData::curWordID, 25);
        ASSERT_EQ(uiData::curWordGetCount, 0);
        for (bool f : uiData::wordCharAppear) ASSERT_FALSE(f);
    }
}

TEST_F(Tasks, WordsAndLetterMarkers) {
    for (int w = 0; w < 25; ++w)
        for (int k = 0; k < 5; ++k) EXPECT_TRUE(isupper(static_cast<unsigned char>(uiData::WordsTask[w][k])));
    // Words are packed five letters to a row with no terminator, so a string built from one needs
    // an explicit length.
    const char* packed = &uiData::WordsTask[0][0];
    EXPECT_EQ(std::string(packed, 10), "HAPPYGREAT");
    EXPECT_EQ(std::string(packed + 5 * 24, 5), "PRIZE");
    EXPECT_EQ(std::string(uiData::WordsTask[13], 5), "BRAVE");
    // BRAVE stands at both 13 and 23, so different word ids do not guarantee different words.
    EXPECT_EQ(std::string(uiData::WordsTask[23], 5), "BRAVE");
    EXPECT_EQ(sizeof uiData::WordsTask, 125u);

    uiData::curWordID = 3;  // ZEBRA
    // The marker is the letter's place counted from A as 2: Z is 25 + 2 = 27. Index 5 is past the
    // last letter and gives 0.
    EXPECT_EQ(uiData::getWordLetterAddId(0), 27);
    EXPECT_EQ(uiData::getWordLetterAddId(4), 2);
    EXPECT_EQ(uiData::getWordLetterAddId(5), 0);

    const int counts[] = {0, 4, 5, 6};
    const bool complete[] = {false, false, true, true};
    for (int k = 0; k < 4; ++k) {
        uiData::curWordGetCount = counts[k];
        EXPECT_EQ(uiData::CheckWordComplete(), complete[k]) << counts[k];
    }
}
