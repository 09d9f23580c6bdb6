// The engine's chief header: the painter, its runs and their styles.
#pragma once

#include "engine/painter.h"
#include "engine/text_run.h"
#include "engine/text_style.h"
