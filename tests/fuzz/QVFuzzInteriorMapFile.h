#pragma once

#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMapFiles.h"
#include "runtime/core/QVErrorReporter.h"

#include "QVFuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What the interior map fuzz targets share: the content manager the map reader asks for
// tilesets, and the ".qvi" file each input is written into (the reader takes a path). An input
// the reader accepts is processed as the game would process it.
class QVFuzzInteriorMapFile
{
public:
    // Inputs longer than this are skipped: the readers' limits are reached well below it.
    static constexpr size_t QV_MAX_INPUT = 1 << 16;

    // inName: "tolvar-interior-text-fuzz". Reports from the reader are answered with "continue".
    explicit QVFuzzInteriorMapFile(const std::string& inName) : mFile(inName, ".qvi")
    {
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    }

    // Writes the bytes as the map file, loads it and processes what was accepted.
    void LoadAndProcess(const uint8_t* inData, size_t inSize)
    {
        mFile.Write(inData, inSize);
        QVSmartReference<QVInteriorMap> map = QVLoadInteriorMap(mContent, mFile.GetPath().c_str());
        if (map)
            map->Process();
    }
    void LoadAndProcess(const std::string& inBytes)
    {
        LoadAndProcess(reinterpret_cast<const uint8_t*>(inBytes.data()), inBytes.size());
    }

private:
    QVContentManager mContent;
    QVFuzzInputFile mFile;
};
