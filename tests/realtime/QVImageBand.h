#pragma once

#include "common/QVReferenceImage.h"

// A band of whole rows of a screenshot (first row inclusive, end row exclusive) and what it looks
// like to the checks of a picture: its mean colour, how much its brightness varies, how much of
// it is black.
struct QVImageBand
{
    int mFirstRow = 0;
    int mEndRow = 0;
};

struct QVBandLook
{
    double mRed = 0.0;   // mean, 0..255
    double mGreen = 0.0;
    double mBlue = 0.0;
    double mBrightness = 0.0;       // mean of (r + g + b) / 3
    double mBrightnessSpread = 0.0; // its standard deviation
    double mBlackShare = 0.0;       // share of pixels with every channel below 16
};

QVBandLook QVLookAtBand(const QVTestImage& inImage, QVImageBand inBand);
// The distance between the mean colours of two looks (Euclidean, in channel steps).
double QVColourDistance(const QVBandLook& inA, const QVBandLook& inB);
// The mean absolute difference per channel between two images of the same size in the band;
// 255 when their sizes differ.
double QVMeanDifference(const QVTestImage& inA, const QVTestImage& inB, QVImageBand inBand);
