#pragma once
// Numerals drawn as filled outlines; the digits with holes reach their inner contour through a
// narrow cut, so one polygon describes the ring. Ten and a hundred have no outline of their own.
#include "shapes/FlowchartShapes.h"

#define TW_DIGIT_SHAPE(Name)                                                                                 \
  class Name : public TFlowBlock {                                                                           \
    TW_SHAPE_BODY(Name)                                                                                      \
  };

TW_DIGIT_SHAPE(TZero)
TW_DIGIT_SHAPE(TOne)
TW_DIGIT_SHAPE(TTwo)
TW_DIGIT_SHAPE(TThree)
TW_DIGIT_SHAPE(TFour)
TW_DIGIT_SHAPE(TFive)
TW_DIGIT_SHAPE(TSix)
TW_DIGIT_SHAPE(TSeven)
TW_DIGIT_SHAPE(TEight)
TW_DIGIT_SHAPE(TNine)
TW_DIGIT_SHAPE(TTen)
TW_DIGIT_SHAPE(THundred)
