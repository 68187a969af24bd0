-- Default options of the render context, loaded with the context's data scripts. The
-- gameplay context sends the options it changes later. Options already set are kept.
return {
    -- Waiting for the main thread's hand-over sleeps (true) or only yields (false).
    RelaxCPUUsage = false,
    -- Size of the Lua garbage collector's incremental steps.
    CollectGarbageAmount = 100,
    -- Hot reload of changed scripts, checked every ScriptRefreshInterval seconds.
    CheckScriptsUpdate = false,
    ScriptRefreshInterval = 1.0,
}
