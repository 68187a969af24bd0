float4 PS() : SV_Target
{
    return true ? 1 : float
3(1.0f, 1.0f, 1.0f);
}
