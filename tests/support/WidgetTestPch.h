#pragma once

// The stable headers of the tests of the framework and the views: the widget levels', then the
// test frameworks'.
#include "framework/OrvellaWidgetsPch.h"

#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
