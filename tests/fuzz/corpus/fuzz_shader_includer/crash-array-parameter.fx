float4 VS(float4 i[n) : SV_Position
{
    return i;
}
