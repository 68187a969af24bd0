#define A0 x
#define A1 A0 A0
#define A2 A1 A1
#define A3 A2 A2
float4 PS() : SV_Target { return A3; }
