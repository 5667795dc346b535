#pragma once

#include "RenderCommon/FontData.h"
