// What one test could leave in the process for the next when tests share a process: the
// skin engine's choice and the shared picture cache. Every test starts from the default
// skin and an empty cache, whatever the test before it did or where it stopped.
#pragma once

#include <gtest/gtest.h>

#include "picture/PictureCache.h"
#include "skin/SkinEngine.h"

namespace testing_support {

inline void ResetSharedState() {
    auto& skins = controls::SkinEngine::Instance();
    // A handler left by a window that has gone would be called by Apply.
    skins.SetOnApplied(nullptr);
    skins.SetNumberedSetting(0);
    skins.SelectDefaultSkin();
    skins.Apply();
    picture::PictureCache::Shared().Clear();
}

namespace detail {

class ResetSharedStateBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetSharedState(); }
};

inline const bool kResetSharedStateListening =
    (::testing::UnitTest::GetInstance()->listeners().Append(new ResetSharedStateBeforeEachTest), true);

}  // namespace detail

}  // namespace testing_support
