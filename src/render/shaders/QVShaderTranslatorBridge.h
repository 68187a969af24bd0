#pragma once

// Hands the GPU layer the shader layer's SPIR-V translator and makes both use one table of
// vertex-input locations, so shader objects can be made from compiled blobs. Called once
// before the first shader is made (device creation). Any thread.
void QVInstallShaderTranslator();
