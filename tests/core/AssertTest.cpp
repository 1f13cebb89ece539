// Programmer errors stop the program with a message that names the broken contract.
#include "Assert.h"
#include "CResourceManager.h"

#include <gtest/gtest.h>

namespace {

int checkedHalf(int even)
{
    QV_ASSERT(even % 2 == 0, "checkedHalf takes even numbers");
    return even / 2;
}

TEST(AssertDeathTest, ABrokenContractStopsWithItsMessageFileAndLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EQ(checkedHalf(8), 4);
    EXPECT_DEATH(checkedHalf(3),
                 "programming error: .*AssertTest.cpp:[0-9]+: even % 2 == 0: checkedHalf takes even numbers");
    CResourceManager manager;
    EXPECT_DEATH(manager.slot(CResourceManager::capacity), "a texture slot lies in 0 .. capacity - 1");
}

}  // namespace
