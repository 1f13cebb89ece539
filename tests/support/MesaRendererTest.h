#pragma once

#include "CEGL20Renderer.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A renderer on llvmpipe in a window of 320 x 180, started in a folder (the program's folder) on
// the back end that skipMesaFlag selects; the log of its start-up is kept. A second start
// replaces the first renderer.
class MesaRendererTest : public ::testing::Test
{
protected:
    void TearDown() override;
    CEGL20Renderer* start(const std::string& programFolder);

    FakeWindow window;
    TestActivity activity;
    std::unique_ptr<CEGL20Renderer> made;
    std::string log;
};
