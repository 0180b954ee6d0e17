#pragma once

// The stable headers of the tests of base and the documents: the library's, then the test
// frameworks'.
#include "OrvellaPch.h"

#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
